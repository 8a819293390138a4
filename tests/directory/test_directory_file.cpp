#include "directory/directory_file.h"
#include "directory/document_encoding.h"
#include "directory_helpers.h"
#include "hostile_values.h"
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

void WriteRaw(const QString &FileName, const QByteArray &Bytes) {
    QFile File(FileName);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(Bytes);
}

} // namespace

TEST(DocumentEncoding, ConvertsAtTheBoundary) {
    struct Case {
        const char *Utf8, *Stored;
    } Both[] = {
        {"plain <&> text", "plain <&> text"},
        {"Ёж €", "\xA8\xE6 \x88"},
        {"ü", "&#252;"},
        {"😀中", "&#128512;&#20013;"},
        {"\xC2\x98", "\x98"}, // U+0098 stands for the byte the code page leaves undefined
        {"\xC2\x81", "&#129;"},
        {"\xEF\xBB\xBF", "&#65279;"}, // a character of the value, not a byte-order mark
    };
    for (const Case &C : Both) {
        EXPECT_EQ(ToWindows1251(C.Utf8), C.Stored) << C.Utf8;
        EXPECT_EQ(FromWindows1251(C.Stored), C.Utf8) << C.Stored;
    }
    // Only a reference this boundary could have made turns back into a character.
    for (const char *Literal : {"&#65;", "&#1025;", "&#0252;", "&#x41;", "&#252", "&#;", "&",
                                "&#55357;", "&#1114112;", "&#99999999999;", "&amp;#252;"})
        EXPECT_EQ(FromWindows1251(Literal), Literal);
}

TEST(DocumentEncoding, EveryByteComesBack) {
    std::string All;
    for (int B = 1; B < 256; ++B)
        All += static_cast<char>(B);
    EXPECT_EQ(ToWindows1251(FromWindows1251(All)), All);
    for (char B : All)
        EXPECT_EQ(ToWindows1251(FromWindows1251(std::string(1, B))), std::string(1, B))
            << int(static_cast<unsigned char>(B));
}

TEST(DirectoryFile, SaveAndLoadWithTheWindows1251Document) {
    const QString File = TempPath("round.psw");
    TDirectoryModel M;
    const QModelIndex G = M.AddGroup({}, "Почта 😀");
    auto R = std::make_unique<TPasswordRecord>();
    R->Title = "Ящик";
    R->Password = "pä\"ss&#252;";
    M.AddRecord(G, std::move(R));
    SaveDirectory(File, "пароль", M, {10, 20, 400, 500, 200});

    const std::string Stored = StoredText(File, Cp1251("пароль"));
    EXPECT_NE(Stored.find(Cp1251("Name=\"Почта &#128512;\"")), std::string::npos);
    EXPECT_NE(Stored.find("Password=\"p&#228;&quot;ss&amp;#252;\""), std::string::npos);

    TDirectoryModel Back;
    const TLoadResult Loaded = LoadDirectory(File, "пароль", Back);
    ASSERT_EQ(Loaded.Outcome, TLoadOutcome::Loaded);
    ASSERT_TRUE(Loaded.Geometry);
    EXPECT_EQ(Loaded.Geometry->TreeHeight, 200);
    EXPECT_EQ(Picture(Back), "Почта 😀{Ящик}");
    EXPECT_EQ(Back.Record(Back.index(0, 0, Back.index(0, 0)))->Password, "pä\"ss&#252;");

    TDirectoryModel Wrong;
    EXPECT_EQ(LoadDirectory(File, "Пароль", Wrong).Outcome, TLoadOutcome::WrongPassword);
    EXPECT_EQ(Wrong.rowCount(), 0);
}

// Every field and group name of every value, saved, loaded, saved again and loaded again.
TEST(DirectoryFile, HostileValuesComeBackExactly) {
    // Also U+0000, which a command line cannot carry.
    const QStringList Values = HostileValues() << QString::fromUtf16(u"a\0b", 3);
    TDirectoryModel M;
    for (const QString &Value : Values) {
        const QModelIndex G = M.AddGroup({}, Value);
        auto R = std::make_unique<TPasswordRecord>();
        R->Title = R->Link = R->Login = R->Password = R->Comment = Value;
        M.AddRecord(G, std::move(R));
    }
    const QString File = TempPath("hostile.psw");
    SaveDirectory(File, "key", M, {});
    for (int Round = 0; Round < 2; ++Round) {
        TDirectoryModel Back;
        ASSERT_EQ(LoadDirectory(File, "key", Back).Outcome, TLoadOutcome::Loaded);
        ASSERT_EQ(Back.rowCount(), Values.size());
        for (int I = 0; I < Values.size(); ++I) {
            const QModelIndex G = Back.index(I, 0);
            const TPasswordRecord &R = *Back.Record(Back.index(0, 0, G));
            const QString &Value = Values[I];
            EXPECT_EQ(Back.Node(G)->Text, Value) << I;
            for (const QString *Field : {&R.Title, &R.Link, &R.Login, &R.Password, &R.Comment})
                EXPECT_EQ(*Field, Value) << I;
        }
        SaveDirectory(File, "key", Back, {}); // a rewrite of what was read
    }
}

TEST(DirectoryFile, LegacyValueBytesSurviveALoadAndASave) {
    std::string Value; // every byte but the double quote, which that writer never wrote
    for (int B = 1; B < 256; ++B)
        if (B != '"')
            Value += static_cast<char>(B);
    const std::string Legacy = "<?xml version=\"1.0\" encoding=\"windows-1251\" ?>\r\n<Keyfold>\r\n"
                               "\t<PasswordGroup Name=\"g\" Expanded=\"0\">\r\n"
                               "\t\t<PasswordRecord Title=\"t\" Comment=\"" +
                               Value +
                               "\" />\r\n"
                               "\t</PasswordGroup>\r\n</Keyfold>\r\n";
    const QString In = TempPath("legacy.psw"), Out = TempPath("legacy-saved.psw");
    SealDocument(In, "key", Legacy);
    TDirectoryModel M;
    ASSERT_EQ(LoadDirectory(In, "key", M).Outcome, TLoadOutcome::Loaded);
    SaveDirectory(Out, "key", M, {});

    kXMLReader Reader;
    Reader.CreateFromData(StoredText(Out, "key"));
    while (Reader.ReadElement() != "PasswordRecord")
        ASSERT_FALSE(Reader.ElementName().empty());
    EXPECT_EQ(Reader.GetAttribute("Comment"), Value);
}

TEST(DirectoryFile, OutcomesAndErrorsPassUpUnchanged) {
    TDirectoryModel M;
    EXPECT_EQ(LoadDirectory(TempPath("missing.psw"), "x", M).Outcome, TLoadOutcome::Unreadable);
    const QString Plain = TempPath("plain.psw");
    WriteRaw(Plain, "<?xml version=\"1.0\" ?>");
    EXPECT_EQ(LoadDirectory(Plain, "x", M).Outcome, TLoadOutcome::NotSealed);
    const QString Newer = TempPath("newer.psw");
    WriteRaw(Newer, QByteArray("kxml\x03", 5) + QByteArray(24, 'x'));
    EXPECT_EQ(LoadDirectory(Newer, "x", M).Outcome, TLoadOutcome::UnknownVersion);
    const QString Short = TempPath("short.psw");
    WriteRaw(Short, QByteArray("kxml\x01\x00\x00", 7));
    EXPECT_THROW(LoadDirectory(Short, "x", M), EReadError);
    const QString Foreign = TempPath("foreign.psw");
    SealDocument(Foreign, "x", "<?xml version=\"1.0\" ?>\r\n<Other />\r\n");
    EXPECT_THROW(LoadDirectory(Foreign, "x", M), EDocumentError);
    EXPECT_EQ(M.rowCount(), 0);

    EXPECT_THROW(SaveDirectory(TempPath("no-such-folder/a.psw"), "x", M, {}), EInOutError);
}

TEST(DirectoryFile, PasswordKeyBytes) {
    EXPECT_TRUE(IsWindows1251("Пароль €1"));
    EXPECT_FALSE(IsWindows1251("naïve ü"));
    EXPECT_EQ(PasswordBytes("Пароль"), Cp1251("Пароль"));
    EXPECT_EQ(PasswordBytes("ü"), "&#252;");
}

// A writer that reads the file again keeps its key: a version-2 file written again with the
// same salt and cost opens with it, whatever the password (nothing is derived); a new
// password (a new salt) needs a new key.
TEST(DirectoryFile, AKeptKeyOpensTheFileAgainWithoutDeriving) {
    const QString File = TempPath("kept-key.psw");
    TDirectoryModel M;
    M.AddGroup({}, "Почта");
    SaveDirectory(File, NewSealKey("pw", 2), M, {});
    TDirectoryModel First;
    TLoadResult Read = LoadDirectory(File, "pw", First);
    ASSERT_EQ(Read.Outcome, TLoadOutcome::Loaded);
    const TSealKey Key = Read.Key;
    SaveDirectory(File, Key, First, {}); // another writer's save: a fresh nonce, same key
    EXPECT_FALSE(NeedsNewKey(File, Key));
    TDirectoryModel Again, Wrong;
    EXPECT_EQ(LoadDirectory(File, "not it", Again, nullptr, &Key).Outcome, TLoadOutcome::Loaded);
    EXPECT_EQ(Picture(Again), "Почта{}");
    EXPECT_EQ(LoadDirectory(File, "not it", Wrong).Outcome, TLoadOutcome::WrongPassword);

    SaveDirectory(File, NewSealKey("pw", 2), M, {}); // the password given anew
    EXPECT_TRUE(NeedsNewKey(File, Key));
    SaveDirectory(File, NewSealKey("pw", 1), M, {});
    EXPECT_FALSE(NeedsNewKey(File, Key)); // version 1 derives nothing
}

// A file that no longer opens, beside a complete copy of its newest content that a write in
// place left: the copy is found when it opens with the password (a cut one never is), and the
// file restored from it.
TEST(DirectoryFile, ACompleteCopyBesideAFileThatDoesNotOpen) {
    const QString Folder = TempPath("restore");
    QDir().mkpath(Folder);
    const QString File = Folder + "/a.psw";
    TDirectoryModel M;
    M.AddGroup({}, "Новое");
    SaveDirectory(File, "pw", M, {});
    const QByteArray Newest = FileBytes(File);
    WriteRaw(Folder + "/.a.psw.keyfold-saved-Ab12Cd", Newest);
    WriteRaw(Folder + "/.a.psw.keyfold-saved-Zz99Zz", Newest.left(Newest.size() / 2));
    WriteRaw(Folder + "/.a.psw.keyfold-Xy34Wv", Newest); // half-written copies are not offered
    QFile Damaged(File);
    ASSERT_TRUE(Damaged.open(QIODevice::ReadWrite));
    Damaged.seek(20);
    Damaged.write("half written");
    Damaged.close();

    TDirectoryModel Failed;
    EXPECT_EQ(LoadDirectory(File, "pw", Failed).Outcome, TLoadOutcome::WrongPassword);
    EXPECT_FALSE(FindRestorableCopy(File, "other"));
    const std::optional<TRestorableCopy> Copy = FindRestorableCopy(File, "pw");
    ASSERT_TRUE(Copy);
    EXPECT_EQ(Copy->Path, Folder + "/.a.psw.keyfold-saved-Ab12Cd");
    EXPECT_TRUE(RestoreNote(File, *Copy).contains("cp -- '" + Copy->Path + "' '" + File + "'"));
    RestoreFromCopy(File, Copy->Path);
    TDirectoryModel Back;
    ASSERT_EQ(LoadDirectory(File, "pw", Back).Outcome, TLoadOutcome::Loaded);
    EXPECT_EQ(Picture(Back), "Новое{}");
    EXPECT_FALSE(QFile::exists(Copy->Path));
}
