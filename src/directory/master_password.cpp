/*
 * Checks a new master password and its confirmation, turns each fault into the message shown, and
 * tells when a version-1 key leaves part of the password out.
 */
#include "directory/master_password.h"
#include "directory/directory_file.h"

TNewPasswordFault CheckNewPassword(const QString &Password, int Format) {
    // Only format 2 skips the Windows-1251 check; any other format number is checked like version
    // 1.
    if (Format != 2 && !IsWindows1251(Password))
        return TNewPasswordFault::Untypable;
    // Length counts code points, not UTF-16 units, so a character outside the Basic Multilingual
    // Plane counts once.
    if (Password.toUcs4().size() < MinMasterPasswordLength)
        return TNewPasswordFault::TooShort;
    return TNewPasswordFault::None;
}

TNewPasswordFault CheckConfirmation(const QString &First, const QString &Second) {
    return First == Second ? TNewPasswordFault::None : TNewPasswordFault::Mismatch;
}

QString NewPasswordMessage(TNewPasswordFault Fault) {
    switch (Fault) {
    case TNewPasswordFault::None:
        break;
    case TNewPasswordFault::Untypable:
        return QStringLiteral("Пароль содержит символы, которых нет в кодировке Windows-1251, и "
                              "не мог бы быть введён снова. Используйте русские и латинские "
                              "буквы, цифры и знаки препинания; любые символы допускает "
                              "усиленная защита.");
    case TNewPasswordFault::TooShort:
        return QStringLiteral("Слишком короткий пароль!");
    case TNewPasswordFault::Mismatch:
        return QStringLiteral("Введённые пароли не совпали!");
    }
    // None breaks out of the switch and so gets an empty message, as does any value outside the
    // enum.
    return {};
}

bool CompatibleKeyCutsPassword(const QString &Password) {
    // Compares the byte count PasswordBytes gives for format 1 with the key length, so a password
    // of exactly 16 bytes is not cut.
    return PasswordBytes(Password, 1).size() > std::size_t(CompatibleKeyLength);
}

QString CompatibleKeyNote(const QString &StrongWhere) {
    return QStringLiteral("Файл с совместимой защитой (версия 1) защищают только первые 16 "
                          "символов пароля, остальные не учитываются. Усиленная защита, "
                          "которая учитывает весь пароль, выбирается %1.")
        .arg(StrongWhere);
}
