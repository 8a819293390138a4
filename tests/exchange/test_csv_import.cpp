// CSV sources: the RFC 4180 reading, the text's encoding, the known programs' headers and the
// user's own mapping, and the rows that are skipped.
#include "exchange/csv_import.h"
#include "exchange/import_error.h"
#include "exchange/source_file.h"
#include "exchange_helpers.h"
#include <gtest/gtest.h>

namespace {

// The rows as "line:field|field|...".
QStringList Rows(const TCsvTable &Table) {
    QStringList Out;
    for (const TCsvRow &Row : Table.Rows)
        Out << QString::number(Row.Line) + u':' + Row.Fields.join(u'|');
    return Out;
}

// Returns the EImportError message that Run throws, or "(no error)" when nothing is thrown. Other
// exceptions pass through.
QString ImportMessage(const std::function<void()> &Run) {
    try {
        Run();
    } catch (const EImportError &Error) {
        return Error.Message;
    }
    return QStringLiteral("(no error)");
}

} // namespace

TEST(CsvReader, ReadsQuotedFieldsSeparatorsAndLines) {
    struct Case {
        const char *Text;
        QStringList Rows;
    } Cases[] = {
        {"a,b\r\n\"x,1\",\"say \"\"hi\"\"\"\r\n", {"1:a|b", "2:x,1|say \"hi\""}},
        // a line break inside quotes: the next row starts two lines further down
        {"a,b\n\"one\ntwo\",3\nx,\n", {"1:a|b", "2:one\ntwo|3", "4:x|"}},
        {"a;b;c\n1;2,5;3\n", {"1:a|b|c", "2:1|2,5|3"}},
        {"a\tb\n1\t\"2\t3\"\n", {"1:a|b", "2:1|2\t3"}},
        // empty lines are passed over; a last line without its line break counts; CR alone ends
        {"a,b\n\n1,2\r3,4", {"1:a|b", "3:1|2", "4:3|4"}},
        {"\"\",\n", {"1:|"}},
    };
    for (const Case &C : Cases)
        EXPECT_EQ(Rows(ParseCsv(QString::fromUtf8(C.Text))), C.Rows) << C.Text;
}

TEST(CsvReader, AnUnterminatedQuoteNamesTheLineItOpensOn) {
    EXPECT_EQ(ImportMessage([] { ParseCsv(u"a,b\n1,2\n3,\"open\nstill\n"); }),
              QStringLiteral("Строка 3: кавычка открыта и не закрыта до конца файла"));
}

// The same word arrives as UTF-8, as UTF-8 after the EF BB BF mark, as Windows-1251 bytes, and as
// UTF-16 code units after the FF FE mark.
TEST(SourceText, DecodesUtf8WithOrWithoutMarkAndWindows1251) {
    const QString Word = QStringLiteral("Пароль");
    const QByteArray Utf8 = Word.toUtf8();
    const QByteArray Cp1251("\xCF\xE0\xF0\xEE\xEB\xFC");
    QByteArray Utf16("\xFF\xFE");
    Utf16.append(reinterpret_cast<const char *>(Word.utf16()), Word.size() * 2);
    for (const QByteArray &Bytes : {Utf8, "\xEF\xBB\xBF" + Utf8, Cp1251, Utf16})
        EXPECT_EQ(DecodeSourceText(Bytes), Word) << Bytes.toHex().toStdString();
    EXPECT_EQ(ImportMessage([] { DecodeSourceText(QByteArray("a,b\n1,2\nx\0y", 11)); }),
              QStringLiteral("Строка 3: файл не похож на текст (двоичные данные)"));
}

// Each program's header is recognised without a mapping. Extra columns become "Name: value" lines
// in the comment, such as TOTP and login_totp. Group paths split on '/' (KeePassXC, dropping its
// "Passwords" root) or '\' (LastPass), each level getting its own line. Firefox has no name
// column, so its title is the URL's host.
TEST(CsvImport, KnownProgramsNeedNoMapping) {
    struct Case {
        const char *Program;
        QByteArray Text;
        QStringList Tree;
    } Cases[] = {
        {"KeePassXC",
         "\"Group\",\"Title\",\"Username\",\"Password\",\"URL\",\"Notes\",\"TOTP\",\"Icon\","
         "\"Last Modified\",\"Created\"\n"
         "\"Passwords/Банк/Карты\",\"Visa\",\"ivan\",\"p,\"\"q\",\"https://bank.ru\",\"a\nb\","
         "\"otpauth://x\",\"0\",\"2026-01-01T00:00:00Z\",\"2026-01-01T00:00:00Z\"\n"
         "\"Passwords\",\"Root entry\",\"\",\"x\",\"\",\"\",\"\",\"0\",\"\",\"\"\n",
         {"Банк/", "Банк/Карты/",
          "Банк/Карты/Visa|https://bank.ru|ivan|p,\"q|a\\nb\\nTOTP: otpauth://x",
          "Root entry|||x|"}},
        {"Bitwarden",
         "folder,favorite,type,name,notes,fields,reprompt,login_uri,login_username,"
         "login_password,login_totp\n"
         "Почта,1,login,Yandex,note,\"pin: 1234\",0,https://ya.ru,ivan,secret,JBSW\n"
         ",,login,Loose,,,0,https://x.org,me,pw,\n",
         {"Почта/",
          "Почта/Yandex|https://ya.ru|ivan|secret|note\\nfields: pin: 1234\\nlogin_totp: JBSW",
          "Loose|https://x.org|me|pw|"}},
        {"Chrome",
         "name,url,username,password,note\n"
         "github.com,https://github.com/login,octo,gh,\n",
         {"github.com|https://github.com/login|octo|gh|"}},
        {"Firefox",
         "\"url\",\"username\",\"password\",\"httpRealm\",\"formActionOrigin\",\"guid\","
         "\"timeCreated\",\"timeLastUsed\",\"timePasswordChanged\"\n"
         "\"https://mail.example.com\",\"me\",\"fx\",,\"https://mail.example.com\",\"{1}\","
         "\"1\",\"2\",\"3\"\n",
         {"mail.example.com|https://mail.example.com|me|fx|"}},
        {"LastPass",
         "url,username,password,totp,extra,name,grouping,fav\n"
         "https://shop.ru,buyer,lp,,\"card\nnotes\",Shop,Личное\\Покупки,0\n",
         {"Личное/", "Личное/Покупки/",
          "Личное/Покупки/Shop|https://shop.ru|buyer|lp|card\\nnotes"}},
    };
    for (const Case &C : Cases) {
        const TImportSource Source = CsvSource(C.Text);
        EXPECT_EQ(Describe(*Source.Root), C.Tree) << C.Program;
        EXPECT_TRUE(Source.FormatName.contains(QLatin1String(C.Program))) << C.Program;
        EXPECT_TRUE(Source.Skipped.empty()) << C.Program;
    }
}

// With the first mapping, an extra column adds "PIN: 12" under its header and nothing when empty,
// and a second "Почта" in the same place becomes "Почта (2)". The second mapping shows that words
// are trimmed, that "folder", "username" and "-" are accepted as well, and that with no title
// column the login serves as the title.
TEST(CsvImport, AnotherHeaderIsMappedByTheUser) {
    const QByteArray Text = "Сайт;Логин;Пароль;PIN;Заметка\n"
                            "Почта;ivan;p1;12;\n"
                            "Почта;ivan;p2;;x\n";
    EXPECT_FALSE(RecogniseHeader({"Сайт", "Логин", "Пароль", "PIN", "Заметка"}));
    EXPECT_EQ(Describe(*CsvSource(Text, "title,login,password,extra,comment").Root),
              (QStringList{"Почта||ivan|p1|PIN: 12", "Почта (2)||ivan|p2|x"}));
    EXPECT_EQ(Describe(*CsvSource(Text, "folder, username ,password,skip,-").Root),
              (QStringList{"Почта/", "Почта/ivan||ivan|p1|", "Почта/ivan (2)||ivan|p2|"}));

    // An unknown word is refused with the list of allowed ones, and a word count that differs from
    // the column count names both numbers.
    const QStringList Header{"a", "b"};
    EXPECT_EQ(ImportMessage([&] { LayoutFromWords("title,secret", Header); }),
              QStringLiteral("Неизвестное назначение столбца «secret»; допустимы group, title, "
                             "login, password, link, comment, extra, skip"));
    EXPECT_EQ(ImportMessage([&] { LayoutFromWords("title", Header); }),
              QStringLiteral("В файле 2 столбцов, а назначений указано 1"));
}

TEST(CsvImport, RowsThatCannotBeRecordsAreSkippedWithTheirLines) {
    const TImportSource Source = CsvSource("name,url,username,password\n"
                                           "a,https://a,u,p\n"
                                           "b,https://b,u,p,extra\n"
                                           ",,,\n"
                                           "\"c\nc\",,,p\n");
    EXPECT_EQ(Describe(*Source.Root), (QStringList{"a|https://a|u|p|", "c\\nc|||p|"}));
    ASSERT_EQ(Source.Skipped.size(), 2u);
    EXPECT_EQ(Source.Skipped[0].Line, 3);
    EXPECT_EQ(Source.Skipped[0].Reason,
              QStringLiteral("5 полей вместо 4 (лишний разделитель или незакрытые кавычки?)"));
    EXPECT_EQ(Source.Skipped[1].Line, 4);
}
