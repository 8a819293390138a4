/*
 * Runs keyfold-cli's check and generate commands through RunCli and compares their exit codes and
 * output. WriteQualityFile builds a model of two groups holding four records, seals it with
 * "master" and returns its path. In that model one password is weak and one is shared by two
 * records in different groups. The check test answers that master password on standard input, both
 * without and with a list of breached hashes. The generate test checks the shape of word-mode
 * output and that bad option mixes exit with code 2.
 */
#include "cli_helpers.h"
#include "directory/directory_file.h"
#include <QCryptographicHash>
#include <QFile>
#include <gtest/gtest.h>

namespace {
// Банк{Карта "password", Сбер "Shared#Pass-77x"}, Почта{Gmail "Shared#Pass-77x",
// Яндекс "kX9#mQ2$vLrQ7"}, sealed with "master".
QString WriteQualityFile(const QTemporaryDir &Dir) {
    // The model lives only in memory until SaveDirectory writes it into Dir, so the file is
    // removed together with the temporary directory.
    TDirectoryModel Model;
    // Add captures Model by reference and moves ownership of each new record into it. Titles and
    // passwords come in as UTF-8 C strings so the Cyrillic literals decode correctly.
    const auto Add = [&Model](const QModelIndex &Group, const char *Title, const char *Password) {
        auto R = std::make_unique<TPasswordRecord>();
        R->Title = QString::fromUtf8(Title);
        R->Password = QString::fromUtf8(Password);
        Model.AddRecord(Group, std::move(R));
    };
    const QModelIndex Bank = Model.AddGroup({}, QStringLiteral("Банк"));
    Add(Bank, "Карта", "password");
    Add(Bank, "Сбер", "Shared#Pass-77x");
    const QModelIndex Mail = Model.AddGroup({}, QStringLiteral("Почта"));
    Add(Mail, "Gmail", "Shared#Pass-77x");
    Add(Mail, "Яндекс", "kX9#mQ2$vLrQ7");
    const QString Path = Dir.filePath("quality.psw");
    SaveDirectory(Path, QStringLiteral("master"), Model, TWindowGeometry{});
    return Path;
}
} // namespace

TEST(CliQuality, CheckNamesTheWeakAndReusedButNotTheStrong) {
    QTemporaryDir Dir;
    const QString File = WriteQualityFile(Dir);
    // Only flagged records are printed, in file order; the fourth record, with the strong
    // password, is absent. The summary on stderr still counts all 4 records, 3 of them with
    // remarks.
    const TCliRun Run = RunCli({"check", File}, "master\n");
    ASSERT_EQ(Run.Code, 0) << Run.Err.toStdString();
    EXPECT_EQ(Run.Out, QStringLiteral("Банк/Карта — слабый пароль (очень слабый)\n"
                                      "Банк/Сбер — повторяется (записей с этим паролем: 2)\n"
                                      "Почта/Gmail — повторяется (записей с этим паролем: 2)\n"));
    EXPECT_TRUE(Run.Err.contains(QStringLiteral("Проверено записей: 4, с замечаниями: 3")));

    // With a list of breached hashes, the one it holds is named with its count.
    QFile Hashes(Dir.filePath("pwned.txt"));
    ASSERT_TRUE(Hashes.open(QIODevice::WriteOnly));
    // The list line is the uppercase hex SHA-1 of "password", a colon, a count and a CRLF ending.
    // For the expectation below to hold, the command has to match this exact line format.
    Hashes.write(QCryptographicHash::hash("password", QCryptographicHash::Sha1).toHex().toUpper() +
                 ":9545824\r\n");
    Hashes.close();
    const TCliRun Breached = RunCli({"check", File, "--breached", Hashes.fileName()}, "master\n");
    ASSERT_EQ(Breached.Code, 0) << Breached.Err.toStdString();
    // Only the prefix is checked: the breach note comes first on the record's line, ahead of the
    // weak-password note.
    EXPECT_TRUE(Breached.Out.startsWith(
        QStringLiteral("Банк/Карта — найден в утечках (раз: 9545824); слабый пароль")))
        << Breached.Out.toStdString();

    // Errors: a wrong password, a missing hash list.
    EXPECT_EQ(RunCli({"check", File}, "wrong\n").Code, 1);
    EXPECT_EQ(RunCli({"check", File, "--breached", Dir.filePath("none")}, "master\n").Code, 1);
}

TEST(CliQuality, GenerateWords) {
    const TCliRun Six = RunCli({"generate", "--words", "6"});
    ASSERT_EQ(Six.Code, 0) << Six.Err.toStdString();
    // Six words joined by hyphens (a listed word may hold a hyphen of its own).
    EXPECT_GE(Six.Out.trimmed().split('-').size(), 6) << Six.Out.toStdString();
    // Short and long options mix: -w 4 with a space separator, capitals and -c 3 must give three
    // lines of four words, each word starting with an uppercase character.
    const TCliRun Spaced =
        RunCli({"generate", "-w", "4", "--separator", " ", "--capitalize", "-c", "3"});
    ASSERT_EQ(Spaced.Code, 0) << Spaced.Err.toStdString();
    const QStringList Lines = Spaced.Out.trimmed().split('\n');
    ASSERT_EQ(Lines.size(), 3);
    for (const QString &Line : Lines) {
        const QStringList Words = Line.split(' ');
        EXPECT_EQ(Words.size(), 4) << Line.toStdString();
        for (const QString &Word : Words)
            EXPECT_TRUE(Word.at(0).isUpper()) << Line.toStdString();
    }
    // Each of these exits 2: zero words, --length combined with word mode, and an underscore
    // separator.
    for (const QStringList &Bad : {QStringList{"generate", "--words", "0"},
                                   QStringList{"generate", "--words", "3", "--length", "8"},
                                   QStringList{"generate", "--separator", "_"}})
        EXPECT_EQ(RunCli(Bad).Code, 2) << Bad.join(' ').toStdString();
}
