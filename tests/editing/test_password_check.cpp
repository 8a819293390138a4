/*
 * Tests the password check and the breached-hash list. A sample model is snapshotted with
 * TCheckSnapshot::Take, and RunPasswordCheck's findings are turned into "path — reasons" lines and
 * compared whole. FindReuse is checked on bare snapshot records. A progress callback cancels a
 * long run midway, and a second run goes to completion. TBreachedHashes is opened on a generated
 * sorted file and looked up by password and by hash.
 */
#include "directory/directory_model.h"
#include "editing/breached_hashes.h"
#include "editing/password_check.h"
#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {
void Add(TDirectoryModel &Model, const QModelIndex &Group, const QString &Title,
         const QString &Password) {
    auto R = std::make_unique<TPasswordRecord>();
    R->Title = Title;
    R->Password = Password;
    Model.AddRecord(Group, std::move(R));
}

// Банк{Карта "password", Сбер "Shared#Pass-77x", Вклад{Старый ""}}, Почта{Gmail
// "Shared#Pass-77x", Яндекс "kX9#mQ2$vLrQ7", Дача "Xq3#z"}, Работа{VPN "Shared#Pass-77x"}.
void Fill(TDirectoryModel &Model) {
    const QModelIndex Bank = Model.AddGroup({}, QStringLiteral("Банк"));
    Add(Model, Bank, QStringLiteral("Карта"), QStringLiteral("password"));
    Add(Model, Bank, QStringLiteral("Сбер"), QStringLiteral("Shared#Pass-77x"));
    Add(Model, Model.AddGroup(Bank, QStringLiteral("Вклад")), QStringLiteral("Старый"), {});
    const QModelIndex Mail = Model.AddGroup({}, QStringLiteral("Почта"));
    Add(Model, Mail, QStringLiteral("Gmail"), QStringLiteral("Shared#Pass-77x"));
    Add(Model, Mail, QStringLiteral("Яндекс"), QStringLiteral("kX9#mQ2$vLrQ7"));
    Add(Model, Mail, QStringLiteral("Дача"), QStringLiteral("Xq3#z"));
    Add(Model, Model.AddGroup({}, QStringLiteral("Работа")), QStringLiteral("VPN"),
        QStringLiteral("Shared#Pass-77x"));
}

// Each finding's Record is an index into Snapshot.Records, so a report must be read with the
// snapshot it came from.
QStringList Lines(const TCheckSnapshot &Snapshot, const TCheckReport &Report) {
    QStringList Out;
    for (const TCheckFinding &F : Report.Findings)
        Out << DisplayPath(Snapshot.Records[std::size_t(F.Record)].Names) + " — " + F.Reasons();
    return Out;
}
} // namespace

TEST(PasswordCheck, NamesWeakShortEmptyAndReusedWorstFirst) {
    TDirectoryModel Model;
    Fill(Model);
    const TCheckSnapshot Snapshot = TCheckSnapshot::Take(Model.Root());
    // The seven records are Карта, Сбер, Старый, Gmail, Яндекс, Дача and VPN; groups are not
    // counted.
    ASSERT_EQ(Snapshot.Records.size(), 7u);
    const std::optional<TCheckReport> Report = RunPasswordCheck(Snapshot);
    ASSERT_TRUE(Report);
    // Checked counts all seven, including the strong Яндекс, which gets no line.
    EXPECT_EQ(Report->Checked, 7);
    // The strong unique password (Яндекс) is not named; the three records sharing one password
    // across groups come together, in saved order.
    EXPECT_EQ(Lines(Snapshot, *Report).join('\n').toStdString(),
              QStringList({
                              "Банк / Вклад / Старый — пустой пароль",
                              "Банк / Карта — слабый пароль (очень слабый)",
                              "Почта / Дача — короткий пароль (символов: 5)",
                              "Банк / Сбер — повторяется (записей с этим паролем: 3)",
                              "Почта / Gmail — повторяется (записей с этим паролем: 3)",
                              "Работа / VPN — повторяется (записей с этим паролем: 3)",
                          })
                  .join('\n')
                  .toStdString());
}

TEST(PasswordCheck, ReuseIsFoundByEqualPasswordsOnly) {
    using R = TCheckSnapshot::TRecord;
    // "a" sits at 0, 4 and 7, making group 0 of size 3, and "b" at 1 and 6 makes group 1 of size
    // 2. The lone "A" and both empty passwords get -1.
    const std::vector<R> Records = {{nullptr, {}, "a"}, {nullptr, {}, "b"}, {nullptr, {}, ""},
                                    {nullptr, {}, "A"}, {nullptr, {}, "a"}, {nullptr, {}, ""},
                                    {nullptr, {}, "b"}, {nullptr, {}, "a"}};
    const TReuse Reuse = FindReuse(Records);
    // Letter case counts and empty passwords are never "reused".
    EXPECT_EQ(Reuse.Group, (std::vector<int>{0, 1, -1, -1, 0, -1, 1, 0}));
    EXPECT_EQ(Reuse.Sizes, (std::vector<int>{3, 2}));
}

TEST(PasswordCheck, CancelStopsMidWayAndProgressIsReported) {
    TDirectoryModel Model;
    const QModelIndex Group = Model.AddGroup({}, QStringLiteral("G"));
    // Every password differs, so no reuse findings add to the work.
    for (int I = 0; I < 2000; ++I)
        Add(Model, Group, QString::number(I), QStringLiteral("pw%1").arg(I));
    const TCheckSnapshot Snapshot = TCheckSnapshot::Take(Model.Root());
    TCheckControl Control;
    std::vector<int> Seen;
    // Cancelled is set once Done reaches 1000, and the run must return nothing. The first report
    // is 0, and the last is at least 1000 but below 2000.
    Control.Progress = [&](int Done, int Total) {
        EXPECT_EQ(Total, 2000);
        Seen.push_back(Done);
        if (Done >= 1000)
            Control.Cancelled = true;
    };
    EXPECT_FALSE(RunPasswordCheck(Snapshot, &Control));
    ASSERT_FALSE(Seen.empty());
    EXPECT_EQ(Seen.front(), 0);
    EXPECT_GE(Seen.back(), 1000);
    EXPECT_LT(Seen.back(), 2000);

    TCheckControl Whole;
    Seen.clear();
    // Uncancelled, the run gives a report and its last progress is the full 2000.
    Whole.Progress = [&](int Done, int) { Seen.push_back(Done); };
    EXPECT_TRUE(RunPasswordCheck(Snapshot, &Whole));
    EXPECT_EQ(Seen.back(), 2000);
}

TEST(BreachedHashes, BinarySearchFindsEveryLineAndNothingElse) {
    // Sorted "HASH:COUNT" lines with CR LF, as the public list is published.
    const QStringList Known = {"password", "123456", "qwerty", "letmein", "dragon", "monkey"};
    QStringList Lines;
    for (int I = 0; I < Known.size(); ++I)
        Lines << QCryptographicHash::hash(Known[I].toUtf8(), QCryptographicHash::Sha1)
                         .toHex()
                         .toUpper() +
                     ":" + QString::number(100 + I);
    // An MD5 hex has 32 digits, and with "ABCDEF01" it makes 40, so filler lines have the same
    // shape with count 1.
    for (int I = 0; I < 500; ++I) // filler around them
        Lines << QCryptographicHash::hash(QByteArray::number(I), QCryptographicHash::Md5)
                         .toHex()
                         .toUpper() +
                     "ABCDEF01:1";
    // The file is sorted because the list is searched by binary search.
    Lines.sort();
    QTemporaryDir Dir;
    QFile File(Dir.filePath("pwned.txt"));
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    // CR LF separators with no break after the last line check that the final line still parses.
    File.write(Lines.join("\r\n").toLatin1()); // no line break after the last line
    File.close();

    TBreachedHashes List;
    ASSERT_TRUE(List.Open(File.fileName()));
    for (int I = 0; I < Known.size(); ++I)
        EXPECT_EQ(List.Count(Known[I]), 100 + I) << qPrintable(Known[I]);
    // The first and last lines probe both ends of the search; left(40) is the hash and mid(41) the
    // count after the colon.
    for (const QString &Line : {Lines.first(), Lines.last()})
        EXPECT_EQ(List.CountHash(Line.left(40).toLatin1()), Line.mid(41).toLongLong());
    // "Password" differs from a listed word only in case, and its different SHA-1 must not be
    // found.
    for (const char *Unknown : {"", "correct horse", "Password", "zzzz"})
        EXPECT_FALSE(List.Count(QString::fromUtf8(Unknown))) << Unknown;
    EXPECT_FALSE(List.CountHash(QByteArray(40, '0')));
    EXPECT_FALSE(List.CountHash(QByteArray(40, 'F')));
    // A missing file makes Open return false.
    EXPECT_FALSE(TBreachedHashes().Open(Dir.filePath("missing.txt")));

    QFile Bad(Dir.filePath("bad.txt"));
    ASSERT_TRUE(Bad.open(QIODevice::WriteOnly));
    Bad.write("not a list\nof hashes\n");
    Bad.close();
    TBreachedHashes Wrong;
    // A file of non-hash lines still opens; the fault surfaces only on lookup, as
    // std::runtime_error.
    ASSERT_TRUE(Wrong.Open(Bad.fileName()));
    EXPECT_THROW(Wrong.Count(QStringLiteral("x")), std::runtime_error);
}
