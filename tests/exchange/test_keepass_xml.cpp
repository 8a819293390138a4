// KeePass 2 XML: read as KeePass and KeePassXC write it, and written so that it reads back.
#include "exchange/import_error.h"
#include "exchange/keepass_xml.h"
#include "exchange_helpers.h"
#include <gtest/gtest.h>

namespace {

// Wraps string fields, and any extra child elements such as History, in an Entry with a fixed
// UUID.
QByteArray Entry(const char *Strings, const char *More = "") {
    return QByteArray("<Entry><UUID>AAAA</UUID>") + Strings + More + "</Entry>";
}

// ValueAttributes is pasted straight after "<Value", so a non-empty one must begin with a space.
QByteArray S(const char *Key, const char *Value, const char *ValueAttributes = "") {
    return QByteArray("<String><Key>") + Key + "</Key><Value" + ValueAttributes + ">" + Value +
           "</Value></String>";
}

// By default RecycleBinUUID equals the UUID given to the bin group in the first test, so that
// group is the bin. Records and groups inside the root group named Passwords become the top level,
// and the root's own name never appears in Describe.
QByteArray Database(const QByteArray &RootGroupContent, const char *RecycleBin = "Qk4=") {
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<KeePassFile>\n<Meta>"
                      "<Generator>KeePassXC</Generator><RecycleBinEnabled>True</RecycleBinEnabled>"
                      "<RecycleBinUUID>") +
           RecycleBin +
           "</RecycleBinUUID></Meta>\n<Root><Group><UUID>Uk9PVA==</UUID>"
           "<Name>Passwords</Name>" +
           RootGroupContent + "</Group><DeletedObjects/></Root></KeePassFile>\n";
}

TImportSource Read(const QByteArray &Xml) {
    TImportSource Source;
    ReadKeePassXml(Xml, Source);
    return Source;
}

// Returns the message of the EImportError the read raises, or a marker text when it raises none,
// so each case needs a single comparison.
QString Refusal(const QByteArray &Xml) {
    try {
        Read(Xml);
    } catch (const EImportError &Error) {
        return Error.Message;
    }
    return QStringLiteral("(no error)");
}

} // namespace

// Expected: the entry directly in the root group stays at the top level, and the bin group and the
// History entry are left out. &lt; is decoded. The custom TOTP field is added to the notes as
// "TOTP: otp", while the empty custom field adds nothing. An entry without a title takes its
// link's host as the title. A second group named Работа at the same level becomes Работа (2)
// instead of merging. Children[1] is the first Работа group, after the root entry, and keeps its
// IsExpanded flag.
TEST(KeePassXml, ReadsGroupsAndEntriesWithoutTheRootBinOrHistory) {
    const QByteArray Entry1 = Entry(S("Title", "Почта") + S("UserName", "ivan") +
                                        S("Password", "a&lt;b\"c", " ProtectInMemory=\"True\"") +
                                        S("URL", "https://mail.ru") + S("Notes", "one\ntwo") +
                                        S("TOTP", "otp") + S("Empty", ""),
                                    "<History>" + Entry(S("Title", "Old")) + "</History>");
    const QByteArray Xml = Database(
        "<IsExpanded>True</IsExpanded>" + Entry(S("Title", "At root") + S("Password", "r")) +
        "<Group><UUID>V29yaw==</UUID><Name>Работа</Name><IsExpanded>True</IsExpanded>" + Entry1 +
        "<Group><UUID>U3Vi</UUID><Name>Пусто</Name></Group></Group>"
        "<Group><UUID>Qk4=</UUID><Name>Корзина</Name>" +
        Entry(S("Title", "Deleted")) +
        "</Group>"
        "<Group><UUID>VHdp</UUID><Name>Работа</Name>" +
        Entry(S("URL", "https://x.org/a")) + "</Group>");
    const TImportSource Source = Read(Xml);
    EXPECT_EQ(Describe(*Source.Root),
              (QStringList{"At root|||r|", "Работа/",
                           "Работа/Почта|https://mail.ru|ivan|a<b\"c|one\\ntwo\\nTOTP: otp",
                           "Работа/Пусто/", "Работа (2)/", "Работа (2)/x.org|https://x.org/a|||"}));
    EXPECT_EQ(Source.Records, 3);
    EXPECT_EQ(Source.Groups, 3);
    EXPECT_TRUE(Source.Root->Children[1]->Expanded);
}

TEST(KeePassXml, RefusesWhatItCannotReadNamingTheLine) {
    struct Case {
        QByteArray Xml;
        QString Message;
    } Cases[] = {
        {"<?xml version=\"1.0\"?>\n<html>\n<body/></html>",
         "Строка 2: это XML, но не KeePass XML: корневой элемент <html> вместо <KeePassFile>"},
        {Database(Entry(S("Title", "x"))).replace("</Entry>", "</Entr>"),
         "Строка 4: ошибка XML: Opening and ending tag mismatch."},
        {Database(Entry(S("Password", "c2VjcmV0", " Protected=\"True\""))),
         "Строка 4: значение «Password» зашифровано; выгрузите базу в XML без защиты значений"},
        {"<KeePassFile><Meta/></KeePassFile>",
         "Строка 1: в KeePass XML нет элемента <Root> с группами"},
        {"", "Строка 1: в файле нет ни одного элемента XML"},
    };
    for (const Case &C : Cases)
        EXPECT_EQ(Refusal(C.Xml), C.Message) << C.Xml.toStdString();
}

// Markup characters in names and values, a CDATA end marker, quotes, a tab, a newline and a
// character outside the BMP must all survive a write and a read, so the two Describe lists match.
TEST(KeePassXml, WritesWhatItReadsBack) {
    TDirectoryModel Model;
    const QModelIndex Group = Model.AddGroup({}, QStringLiteral("Банк <&>"));
    Model.AddGroup(Group, QStringLiteral("Пустая"));
    auto Record = std::make_unique<TPasswordRecord>();
    Record->Title = QStringLiteral("Карта \"Мир\"");
    Record->Password = QStringLiteral("p<a>s&s,\"w\"]]>");
    Record->Comment = QStringLiteral("строка 1\nстрока 2\tс табуляцией 😀");
    Model.AddRecord(Group, std::move(Record));
    const TImportSource Back = Read(WriteKeePassXml(Model.Root(), QStringLiteral("База")));
    EXPECT_EQ(Describe(*Back.Root), Describe(Model.Root()));

    // Row 1 is the record, because the empty subgroup was added first and holds row 0. A BEL
    // character cannot be written into XML, so the write must throw and name the record by group
    // and title.
    Model.Record(Model.index(1, 0, Group))->Login = QStringLiteral("bell\a");
    try {
        WriteKeePassXml(Model.Root(), QStringLiteral("База"));
        FAIL() << "a control character was written";
    } catch (const EImportError &Error) {
        EXPECT_EQ(Error.Message,
                  QStringLiteral("«Банк <&>/Карта \"Мир\"» содержит управляющие символы, которые "
                                 "нельзя записать в XML; исправьте её или выберите экспорт в CSV"));
    }
}
