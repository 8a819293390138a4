// keyfold-cli commands that change the file: each changes exactly its own lines of the
// document text and nothing else (other nodes, their order, the window geometry).
#include "cli_helpers.h"
#include "hostile_values.h"
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

const QString MailboxLine = "\t\t<PasswordRecord Title=\"Example mailbox\" Link=\"http://\" "
                            "Login=\"example\" Password=\"secret1\" Comment=\"two\nlines\" />\r\n";
// An empty, collapsed group exports as two lines, its opening tag and its closing tag, with
// nothing between them.
const QString ServersLines = "\t\t<PasswordGroup Name=\"Servers\" Expanded=\"0\">\r\n"
                             "\t\t</PasswordGroup>\r\n";
// The C++ literal holds a single backslash, so this is the exported line of the record titled
// a/b\c.
const QString SlashLine = "\t\t<PasswordRecord Title=\"a/b\\c\" Link=\"https://a.example\" "
                          "Login=\"root\" Password=\"pw\" Comment=\"\" />\r\n";
// The last child of Mail, followed by Mail's closing tag. Replacing this anchor inserts text after
// the record, so a new node appears at the end of Mail.
const QString MailEnd = MailboxLine + "\t</PasswordGroup>\r\n";
// The same anchor for Work, whose last child is the record a/b\c.
const QString WorkEnd = SlashLine + "\t</PasswordGroup>\r\n";

QString Record(const QString &Title, const QString &Password = {}, const QString &Login = {}) {
    return QStringLiteral("\t\t<PasswordRecord Title=\"%1\" Link=\"http://\" Login=\"%2\" "
                          "Password=\"%3\" Comment=\"\" />\r\n")
        .arg(Title, Login, Password);
}

// An expected change, written as a text replacement on the export of the untouched sample.
struct TEdit {
    QString From, To; // one replacement in the document text
};

} // namespace

// Each case compares the whole export after the command with the original export plus that case's
// replacements, so any change outside the expected lines fails the case.
TEST(CliEdit, EachCommandChangesOnlyItsOwnLines) {
    struct Case {
        // Path arguments escape a slash as \/ and a backslash as \\. The C++ literal
        // "Work/a\\/b\\\\c" reaches the program as Work/a\/b\\c and names the record a/b\c.
        QStringList Args;
        // Lines in the order the command asks for them: the master password first, then the record
        // password when -p is given.
        QByteArray Input;
        // Applied in order. For a move, the first edit removes the node and the second inserts it
        // at its new place.
        std::vector<TEdit> Edits;
    } Cases[] = {
        {{"add", "Mail/New", "--login", "me"},
         "master\n",
         {{MailEnd, MailboxLine + Record("New", {}, "me") + "\t</PasswordGroup>\r\n"}}},
        {{"add", "Work/x\\/y", "-p"},
         "master\nrecpw\n",
         {{WorkEnd, SlashLine + Record("x/y", "recpw") + "\t</PasswordGroup>\r\n"}}},
        {{"edit", "Work/a\\/b\\\\c", "--login", "admin", "--comment", "note"},
         "master\n",
         {{"Login=\"root\" Password=\"pw\" Comment=\"\"",
           "Login=\"admin\" Password=\"pw\" Comment=\"note\""}}},
        {{"edit", "Work/a\\/b\\\\c", "--title", "Zulu", "--link", "", "-p"},
         "master\nnew\n",
         {{"Title=\"a/b\\c\" Link=\"https://a.example\" Login=\"root\" Password=\"pw\"",
           "Title=\"Zulu\" Link=\"\" Login=\"root\" Password=\"new\""}}},
        {{"edit", "Mail", "--title", "Post"}, "master\n", {{"Name=\"Mail\"", "Name=\"Post\""}}},
        {{"rm", "Mail/Example mailbox"}, "master\n", {{MailboxLine, ""}}},
        {{"mkdir", "Work/Alpha"},
         "master\n",
         {{WorkEnd, SlashLine +
                        "\t\t<PasswordGroup Name=\"Alpha\" "
                        "Expanded=\"0\">\r\n\t\t</PasswordGroup>\r\n\t</PasswordGroup>\r\n"}}},
        {{"mkdir", "Top"},
         "master\n",
         {{"</Keyfold>",
           "\t<PasswordGroup Name=\"Top\" Expanded=\"0\">\r\n\t</PasswordGroup>\r\n</Keyfold>"}}},
        {{"rmdir", "Work/Servers"}, "master\n", {{ServersLines, ""}}},
        {{"mv", "Work/Servers", "Mail"},
         "master\n",
         {{ServersLines, ""}, {MailEnd, MailboxLine + ServersLines + "\t</PasswordGroup>\r\n"}}},
        {{"mv", "Mail/Example mailbox", "Work/Servers"},
         "master\n",
         {{MailboxLine, ""},
          {ServersLines, "\t\t<PasswordGroup Name=\"Servers\" Expanded=\"0\">\r\n\t" + MailboxLine +
                             "\t\t</PasswordGroup>\r\n"}}},
        // a group dropped on its own parent goes last there, collapsed
        {{"mv", "Work/Servers", "Work"},
         "master\n",
         {{ServersLines, ""}, {WorkEnd, SlashLine + ServersLines + "\t</PasswordGroup>\r\n"}}},
    };
    // A fresh sample for each case, so earlier commands never affect later ones.
    for (const Case &C : Cases) {
        const TSampleFile File;
        // Built from the program's own export rather than a hand-written document, so only the
        // replaced lines are asserted by the case.
        QString Expected = File.Export();
        for (const TEdit &E : C.Edits) {
            // An anchor that occurred twice would make the replacement ambiguous. For example,
            // after ServersLines is removed for "mv Work/Servers Mail", MailEnd must still occur
            // exactly once.
            ASSERT_EQ(Expected.count(E.From), 1) << E.From.toStdString();
            Expected.replace(E.From, E.To);
        }
        const TCliRun Run = File.Run(C.Args, C.Input);
        const std::string Name = C.Args.join(' ').toStdString();
        // ASSERT ends the whole test at the first failing command, since its export would not be
        // meaningful.
        ASSERT_EQ(Run.Code, 0) << Name << ": " << Run.Err.toStdString();
        EXPECT_EQ(File.Export(), Expected) << Name;
    }
}

TEST(CliEdit, GeneratedRecordPassword) {
    const TSampleFile File;
    // -g generates the record password, -L 24 sets its length, and --special is checked below to
    // give only characters that are neither letters nor digits.
    ASSERT_EQ(File.Run({"add", "Mail/Gen", "-g", "-L", "24", "--special"}).Code, 0);
    // Read with the program's loader directly rather than through the command line, so the stored
    // values are checked as saved.
    const TLoaded Loaded = Load(File.Path(), TSampleFile::Password);
    // Find returns the first of equal siblings, and Mail has no other Gen.
    const TDirNode *Gen = Find(Loaded.Model->Root(), {"Mail", "Gen"});
    ASSERT_TRUE(Gen && Gen->IsRecord());
    EXPECT_EQ(Gen->Record->Password.size(), 24);
    EXPECT_EQ(Gen->Record->Link, "http://");
    for (QChar C : Gen->Record->Password)
        EXPECT_FALSE(C.isLetterOrNumber()) << Gen->Record->Password.toStdString();
}

// A value given on the command line (or typed as a record password) is stored and shown
// exactly, also after a later edit of another field of its record.
TEST(CliEdit, HostileValuesComeBackExactly) {
    const TSampleFile File;
    const QStringList Values = HostileValues();
    for (const QString &Value : Values) {
        // Escaping each slash keeps the whole value as one title directly under Mail.
        const QString Path =
            "Mail/" + QString(Value).replace(u'/', "\\/"); // no value holds a backslash
        const TCliRun Add =
            File.Run({"add", Path, "--link", Value, "--login", Value, "--comment", Value});
        ASSERT_EQ(Add.Code, 0) << Add.Err.toStdString();
        // A record password is read as one input line, so a value with a line break cannot be
        // typed; such values take "pw" instead.
        const bool OneLine = !Value.contains('\n') && !Value.contains('\r');
        const QString Password = OneLine ? Value : QStringLiteral("pw");
        // Changing only the password must leave title, link, login and comment exactly as added;
        // the loop below checks this.
        ASSERT_EQ(File.Run({"edit", Path, "-p"}, "master\n" + Password.toUtf8() + "\n").Code, 0);
        // show -a prints only that field, followed by one newline.
        for (const char *Field : {"title", "link", "login", "comment"})
            EXPECT_EQ(File.Run({"show", Path, "-a", Field}).Out, Value + '\n') << Field;
        EXPECT_EQ(File.Run({"show", Path, "-a", "password"}).Out, Password + '\n');
    }
    // The loader must agree with show: the title comes back unescaped and equal to the value.
    const TLoaded Loaded = Load(File.Path(), TSampleFile::Password);
    for (const QString &Value : Values) {
        const TDirNode *Node = Find(Loaded.Model->Root(), {"Mail", Value});
        ASSERT_TRUE(Node && Node->IsRecord()) << Value.toStdString();
        EXPECT_EQ(Node->Record->Title, Value);
        EXPECT_EQ(Node->Record->Comment, Value);
    }
}

TEST(CliEdit, PasswdResealsWithTheNewPassword) {
    const TSampleFile File;
    const QString Before = File.Export();
    // passwd reads the current password, then the new one twice. A wrong current password fails
    // with code 1.
    const TCliRun Run = File.Run({"passwd"}, "wrong\nnewpass\nnewpass\n");
    EXPECT_EQ(Run.Code, 1);
    EXPECT_TRUE(Run.Err.contains("Неверный пароль!"));
    ASSERT_EQ(File.Run({"passwd"}, "master\nпароль\nпароль\n").Code, 0);
    // After resealing, the old password must be rejected, not merely a new one added.
    EXPECT_EQ(Load(File.Path(), TSampleFile::Password).Outcome, TLoadOutcome::WrongPassword);
    EXPECT_EQ(Load(File.Path(), "пароль").Outcome, TLoadOutcome::Loaded);
    // The document itself is unchanged by the reseal.
    EXPECT_EQ(File.Run({"export"}, "пароль\n").Out, Before);
}

TEST(CliEdit, CreateAsksTwiceWithTheProgramsRules) {
    QTemporaryDir Dir;
    const QString Path = Dir.filePath("new.psw");
    struct Case {
        QByteArray Input;
        QString Err;
    } Refused[] = {
        {"abc\nabc\n", "Слишком короткий пароль!"},
        {"abcd\nABCD\n", "Введённые пароли не совпали!"},
        {"пароль€✓\nпароль€✓\n", "Windows-1251"},
        {"abcd\n", "Пароль не введён"},
    };
    // Each refusal exits with code 1 and names its reason. The fourth case gives only one line, so
    // the confirmation meets the end of input.
    for (const Case &C : Refused) {
        const TCliRun Run = RunCli({"create", Path}, C.Input);
        EXPECT_EQ(Run.Code, 1) << C.Input.toStdString();
        EXPECT_TRUE(Run.Err.contains(C.Err)) << Run.Err.toStdString();
        // No refused attempt may leave a file behind.
        EXPECT_FALSE(QFileInfo::exists(Path));
    }

    // Four characters are accepted where three were refused above.
    ASSERT_EQ(RunCli({"create", Path}, "abcd\nabcd\n").Code, 0);
    const TLoaded Loaded = Load(Path, "abcd");
    ASSERT_EQ(Loaded.Outcome, TLoadOutcome::Loaded);
    // A new file holds one group with this default name and the default window geometry checked
    // below.
    ASSERT_EQ(Loaded.Model->Root().Children.size(), 1u);
    EXPECT_EQ(Loaded.Model->Root().Children[0]->Text, "Новая группа");
    ASSERT_TRUE(Loaded.Geometry);
    EXPECT_EQ(Loaded.Geometry->Width, 350);
    EXPECT_EQ(Loaded.Geometry->Height, 438);
    EXPECT_EQ(Loaded.Geometry->TreeHeight, 150);

    // An existing file is not overwritten without --force, and the refusal names that option.
    const TCliRun Again = RunCli({"create", Path}, "wxyz\nwxyz\n");
    EXPECT_EQ(Again.Code, 1);
    EXPECT_TRUE(Again.Err.contains("--force"));
    // The refused attempt left the first file readable with its old password.
    EXPECT_EQ(Load(Path, "abcd").Outcome, TLoadOutcome::Loaded);
    ASSERT_EQ(RunCli({"create", "--force", Path}, "wxyz\nwxyz\n").Code, 0);
    EXPECT_EQ(Load(Path, "wxyz").Outcome, TLoadOutcome::Loaded);
}

// A file converted to strong protection and back keeps its document; passwd without --format
// keeps the file's protection; info tells it without a password.
TEST(CliEdit, FormatConversionKeepsTheDocument) {
    const TSampleFile File;
    const QString Before = File.Export();
    // info runs with no input, so it needs no password.
    const auto Info = [&] { return File.Run({"info"}, {}).Out; };
    EXPECT_EQ(Info(), "version=1\n");
    // Version 2 takes any character; every one of them counts.
    const QByteArray Strong = "ключ✓ длиннее шестнадцати байт";
    // Input: the current password, then the new one twice.
    ASSERT_EQ(
        File.Run({"passwd", "--format", "2"}, "master\n" + Strong + "\n" + Strong + "\n").Code, 0);
    EXPECT_EQ(Info(), "version=2\nkdf=argon2id\nmemlimit=67108864\nopslimit=20\n"
                      "cipher=xchacha20poly1305\n");
    EXPECT_EQ(File.Run({"export"}, Strong + "\n").Out, Before);
    // A 16-byte prefix of the UTF-8 password must not open the file.
    EXPECT_EQ(File.Run({"ls"}, Strong.left(16) + "\n").Code, 1);
    // Without --format, the file keeps version 2.
    ASSERT_EQ(File.Run({"passwd"}, Strong + "\nnext\nnext\n").Code, 0);
    EXPECT_TRUE(Info().startsWith("version=2\n"));
    // The --format=1 spelling is accepted too. "back" fits the older format's rules, so the
    // conversion back succeeds.
    ASSERT_EQ(File.Run({"passwd", "--format=1"}, "next\nback\nback\n").Code, 0);
    EXPECT_EQ(Info(), "version=1\n");
    EXPECT_EQ(File.Run({"export"}, "back\n").Out, Before);
    // An unknown format is a usage error with code 2, refused before any password is read.
    const TCliRun Bad = File.Run({"passwd", "--format", "3"}, {});
    EXPECT_EQ(Bad.Code, 2);
    EXPECT_TRUE(Bad.Err.contains("--format")) << Bad.Err.toStdString();
}

TEST(CliEdit, CreateWithStrongProtectionAndInfoRefusals) {
    QTemporaryDir Dir;
    const QString Path = Dir.filePath("strong.psw");
    // The same password that version 1 refuses for its characters is accepted by version 2 just
    // below.
    const TCliRun Refused = RunCli({"create", "--format", "1", Path}, "ключ✓\nключ✓\n");
    EXPECT_TRUE(Refused.Err.contains("Windows-1251")) << Refused.Err.toStdString();
    ASSERT_EQ(RunCli({"create", "--format", "2", Path}, "ключ✓\nключ✓\n").Code, 0);
    EXPECT_TRUE(RunCli({"info", Path}).Out.startsWith("version=2\nkdf=argon2id\n"));
    EXPECT_EQ(RunCli({"ls", Path}, "ключ✓\n").Out, "Новая группа/\n");
    // A three-letter password is refused with code 1 under version 2 as well, even with --force.
    EXPECT_EQ(RunCli({"create", "--format", "2", "--force", Path}, "abc\nabc\n").Code, 1);

    // A header asking for more memory than a reader accepts is refused before any work.
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::ReadWrite));
    File.seek(11);
    File.write(QByteArray("\0\0\0\0\0\1\0\0", 8)); // 2^40 bytes
    File.close();
    // Both info, which needs no password, and ls refuse the altered header with the same range
    // message.
    for (const QStringList &Args : {QStringList{"info", Path}, QStringList{"ls", Path}}) {
        const TCliRun Run = RunCli(Args, "ключ✓\n");
        EXPECT_EQ(Run.Code, 1);
        EXPECT_TRUE(Run.Err.contains("вне допустимых пределов")) << Run.Err.toStdString();
    }
    // A file starting with plain XML is not a sealed file, so info fails on it with code 1. It
    // fails the same way on a missing file.
    const QString Plain = Dir.filePath("plain.psw");
    QFile PlainFile(Plain);
    ASSERT_TRUE(PlainFile.open(QIODevice::WriteOnly));
    PlainFile.write("<?xml version=\"1.0\" ?>");
    PlainFile.close();
    EXPECT_EQ(RunCli({"info", Plain}).Code, 1);
    EXPECT_EQ(RunCli({"info", Dir.filePath("missing.psw")}).Code, 1);
}
