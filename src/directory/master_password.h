#pragma once
// The rules a new master password meets, one home for New and Change password in the window
// and for create and passwd in keyfold-cli: at least four characters, both entries equal,
// and, for a file of version 1, only characters that Windows-1251 has (another one could never
// be typed back into a key of that version).
#include <QString>

inline constexpr int MinMasterPasswordLength = 4;
// Version 1 makes its key of this many bytes of the password; the rest protect nothing.
inline constexpr int CompatibleKeyLength = 16;

enum class TNewPasswordFault {
    None,
    Untypable, // a character Windows-1251 lacks, for version 1
    TooShort,  // "Слишком короткий пароль!"
    Mismatch,  // "Введённые пароли не совпали!"
};

// The first entry of a new master password for a file of Format (1 or 2).
TNewPasswordFault CheckNewPassword(const QString &Password, int Format);
// The confirmation against the first entry (byte-exact, letter case counts).
TNewPasswordFault CheckConfirmation(const QString &First, const QString &Second);
// The message of a fault, as New shows it (under the caption "Ошибка!"); empty for None.
QString NewPasswordMessage(TNewPasswordFault Fault);

// Whether a password for version 1 is longer than the part that makes its key, and the note
// that says so once; StrongWhere tells where strong protection is chosen ("в настройках").
bool CompatibleKeyCutsPassword(const QString &Password);
QString CompatibleKeyNote(const QString &StrongWhere);
