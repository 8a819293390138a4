/*
 * Reads and writes KeePass 2 XML. TKeePassReader walks a QXmlStreamReader through KeePassFile,
 * Meta and Root, remembers the recycle bin's UUID from Meta so that group can be left out, and
 * passes groups and entries to a TSourceBuilder that fills the TImportSource. Any XML error or
 * unsupported content ends the read with an EImportError carrying the reader's current line.
 * TKeePassWriter emits the directory as one root group named after the database, with fresh random
 * UUIDs, after checking every name and field with XmlText. ReadKeePassXml and WriteKeePassXml
 * handle the conversion to and from UTF-8 around the two classes.
 */
#include "exchange/keepass_xml.h"
#include "exchange/import_error.h"
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

// These are the keys of the standard entry strings; any other non-empty key goes into the record's
// comment as "Key: Value".
const QString TitleKey = QStringLiteral("Title"), UserNameKey = QStringLiteral("UserName"),
              PasswordKey = QStringLiteral("Password"), UrlKey = QStringLiteral("URL"),
              NotesKey = QStringLiteral("Notes");

// A group being read: made in the tree only when its name is known and something needs it.
struct TGroupFrame {
    // Node stays null until Made creates the group, so Name and IsExpanded elements that come
    // before any child element still apply.
    TDirNode *Node = nullptr;
    TDirNode *Parent = nullptr; // nullptr for the database's root group
    QString Name;
    bool Expanded = false;
};

class TKeePassReader {
public:
    // Input is anything QXmlStreamReader can be built from; ReadKeePassXml passes either decoded
    // text or the raw bytes.
    template <class T>
    TKeePassReader(const T &Input, TImportSource &Source)
        : FXml(Input), FSource(Source), FBuilder(Source) {}

    void Read() {
        if (!NextStart())
            Fail(QStringLiteral("в файле нет ни одного элемента XML"));
        if (FXml.name() != u"KeePassFile")
            Fail(QStringLiteral("это XML, но не KeePass XML: корневой элемент <%1> вместо "
                                "<KeePassFile>")
                     .arg(FXml.name()));
        bool SawRoot = false;
        while (FXml.readNextStartElement()) {
            if (FXml.name() == u"Meta")
                ReadMeta();
            else if (FXml.name() == u"Root") {
                SawRoot = true;
                ReadRoot();
            } else
                FXml.skipCurrentElement();
        }
        // Check comes before the Root test, so a parse error that ended the loop early is reported
        // as that error rather than as a missing Root.
        Check();
        if (!SawRoot)
            Fail(QStringLiteral("в KeePass XML нет элемента <Root> с группами"));
    }

private:
    [[noreturn]] void Fail(const QString &Text) {
        throw EImportError::AtLine(int(FXml.lineNumber()), Text);
    }
    void Check() {
        if (FXml.hasError())
            Fail(QStringLiteral("ошибка XML: %1").arg(FXml.errorString()));
    }
    bool NextStart() {
        while (!FXml.atEnd()) {
            FXml.readNext();
            if (FXml.isStartElement())
                return true;
        }
        // Running out of input before any start element returns false, and Read reports that with
        // its own message; any other error is raised by Check.
        if (FXml.error() == QXmlStreamReader::PrematureEndOfDocumentError)
            return false;
        Check();
        return false;
    }
    QString Text() {
        // IncludeChildElements gathers the text of nested elements too, instead of stopping with
        // an error at them.
        const QString Value = FXml.readElementText(QXmlStreamReader::IncludeChildElements);
        Check();
        return Value;
    }

    void ReadMeta() {
        while (FXml.readNextStartElement()) {
            if (FXml.name() == u"RecycleBinUUID")
                FRecycleBin = Text();
            else if (FXml.name() == u"RecycleBinEnabled")
                FRecycleEnabled = Text().compare(QLatin1String("False"), Qt::CaseInsensitive);
            else
                FXml.skipCurrentElement();
        }
        Check();
    }

    // Root holds the database's root group (and DeletedObjects).
    void ReadRoot() {
        while (FXml.readNextStartElement()) {
            if (FXml.name() == u"Group")
                ReadGroups();
            else
                FXml.skipCurrentElement();
        }
        Check();
    }

    // The root frame (no Parent) maps to the builder's invisible root, so the database's root
    // group adds no level. Any other frame becomes a group under its parent, using the name and
    // expanded state read so far.
    TDirNode &Made(TGroupFrame &Frame) {
        if (!Frame.Node) {
            Frame.Node =
                Frame.Parent ? &FBuilder.AddGroup(*Frame.Parent, Frame.Name) : &FBuilder.Root();
            if (Frame.Parent)
                Frame.Node->Expanded = Frame.Expanded;
        }
        return *Frame.Node;
    }

    // The root group and everything under it, with a stack instead of recursion.
    void ReadGroups() {
        // Each frame stands for one open Group; the first is the database's root group, whose
        // start tag ReadRoot has already consumed.
        std::vector<TGroupFrame> Stack;
        Stack.push_back({});
        while (!Stack.empty()) {
            // False means the current Group's end tag was reached. Made still runs, so a group
            // with no entries or subgroups is kept.
            if (!FXml.readNextStartElement()) {
                Check();
                Made(Stack.back());
                Stack.pop_back();
                continue;
            }
            const QStringView Name = FXml.name();
            TGroupFrame &Top = Stack.back();
            if (Name == u"Group") {
                TGroupFrame Child;
                // Made runs before push_back, which may reallocate Stack and invalidate Top; this
                // also creates the parent group at this point, with whatever Name it has read so
                // far.
                Child.Parent = &Made(Top);
                Stack.push_back(std::move(Child));
            } else if (Name == u"Entry") {
                ReadEntry(Made(Top));
            } else if (Name == u"Name" && !Top.Node) {
                Top.Name = Text();
            } else if (Name == u"IsExpanded" && !Top.Node) {
                Top.Expanded = Text().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
            } else if (Name == u"UUID" && !Top.Node && Top.Parent) {
                const QString Uuid = Text();
                // Example: Meta gave RecycleBinUUID X with the bin enabled, so a group whose UUID
                // is X is dropped. The root frame never reaches this test because its Parent is
                // null.
                if (FRecycleEnabled && !FRecycleBin.isEmpty() && Uuid == FRecycleBin) {
                    // The reader sits on the UUID end tag, so skipping reads through to the
                    // enclosing Group's end. The frame is popped without Made, and nothing of the
                    // bin enters the tree.
                    FXml.skipCurrentElement(); // the rest of the recycle bin
                    Check();
                    Stack.pop_back();
                }
            } else {
                FXml.skipCurrentElement();
            }
        }
    }

    void ReadEntry(TDirNode &Group) {
        auto Record = std::make_unique<TPasswordRecord>();
        // Cleared explicitly, so an entry without these strings leaves them empty whatever a new
        // record starts with.
        Record->Title.clear();
        Record->Link.clear();
        QStringList Extras;
        while (FXml.readNextStartElement()) {
            if (FXml.name() == u"String") {
                QString Key, Value;
                while (FXml.readNextStartElement()) {
                    if (FXml.name() == u"Key") {
                        Key = Text();
                    } else if (FXml.name() == u"Value") {
                        // A Protected value stops the import, and the message names Key; Key is
                        // still empty if the Key element comes after the Value element.
                        if (FXml.attributes()
                                .value(QLatin1String("Protected"))
                                .compare(u"True", Qt::CaseInsensitive) == 0)
                            Fail(QStringLiteral("значение «%1» зашифровано; выгрузите базу в "
                                                "XML без защиты значений")
                                     .arg(Key));
                        Value = Text();
                    } else {
                        FXml.skipCurrentElement();
                    }
                }
                Check();
                if (Key == TitleKey)
                    Record->Title = Value;
                else if (Key == UserNameKey)
                    Record->Login = Value;
                else if (Key == PasswordKey)
                    Record->Password = Value;
                else if (Key == UrlKey)
                    Record->Link = Value;
                else if (Key == NotesKey)
                    Record->Comment = Value;
                else if (!Value.isEmpty())
                    Extras << Key + QStringLiteral(": ") + Value;
            } else if (FXml.name() == u"Binary") {
                // An attachment is not carried over; its line is recorded as a skipped row and the
                // import goes on.
                FSource.Skipped.push_back(
                    {int(FXml.lineNumber()), QStringLiteral("вложение не перенесено")});
                FXml.skipCurrentElement();
            } else {
                FXml.skipCurrentElement(); // History, Times, AutoType, ...
            }
        }
        Check();
        // Extras follow the Notes after a line break, one per line.
        if (!Extras.isEmpty())
            Record->Comment +=
                (Record->Comment.isEmpty() ? QString() : QStringLiteral("\n")) + Extras.join(u'\n');
        if (Record->Title.isEmpty()) {
            Record->Title = LinkHost(Record->Link);
            if (Record->Title.isEmpty())
                Record->Title =
                    Record->Login.isEmpty() ? QStringLiteral("Без названия") : Record->Login;
        }
        FBuilder.AddRecord(Group, std::move(Record));
    }

    QXmlStreamReader FXml;
    TImportSource &FSource;
    TSourceBuilder FBuilder;
    QString FRecycleBin;
    // Starts true, so a file whose Meta does not disable the bin still has the bin group it names
    // left out.
    bool FRecycleEnabled = true;
};

// Whether XML 1.0 can carry every character of Text.
bool XmlText(QStringView Text) {
    for (qsizetype I = 0; I < Text.size(); ++I) {
        const char16_t C = Text[I].unicode();
        // Below 0x20 only tab, LF and CR are allowed.
        if (C < 0x20) {
            if (C != u'\t' && C != u'\n' && C != u'\r')
                return false;
        } else if (C == 0xFFFE || C == 0xFFFF || QChar::isLowSurrogate(C)) {
            return false;
        } else if (QChar::isHighSurrogate(C)) {
            if (I + 1 >= Text.size() || !QChar::isLowSurrogate(Text[I + 1].unicode()))
                return false;
            ++I;
        }
    }
    return true;
}

QString NewUuid() {
    quint32 Words[4];
    // Fills the four words with 128 random bits, written as the base64 text of their 16 bytes.
    QRandomGenerator::global()->fillRange(Words);
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(Words), sizeof Words).toBase64());
}

class TKeePassWriter {
public:
    // The writer appends to Out, which must outlive it.
    explicit TKeePassWriter(QString &Out) : FXml(&Out) {}

    void Write(const TDirNode &Root, const QString &DatabaseName) {
        FXml.writeStartElement(QStringLiteral("KeePassFile"));
        FXml.writeStartElement(QStringLiteral("Meta"));
        FXml.writeTextElement(QStringLiteral("Generator"), QStringLiteral("Keyfold"));
        FXml.writeTextElement(QStringLiteral("DatabaseName"), DatabaseName);
        FXml.writeTextElement(QStringLiteral("RecycleBinEnabled"), QStringLiteral("False"));
        FXml.writeEndElement();
        FXml.writeStartElement(QStringLiteral("Root"));
        // The database becomes the single top group, always expanded. Each directory group opens a
        // nested Group on the way down and closes it on the way up, so entries land inside their
        // group.
        StartGroup(DatabaseName, true);
        VisitSubtree(
            Root,
            [this](const TDirNode &Node) {
                if (Node.IsRecord())
                    WriteEntry(Node);
                else {
                    // A name XML cannot carry stops the export with the group's path instead of
                    // being written.
                    Checked(Node, Node.Text);
                    StartGroup(Node.Text, Node.Expanded);
                }
            },
            [this](const TDirNode &Node) {
                if (!Node.IsRecord())
                    FXml.writeEndElement();
            });
        FXml.writeEndElement(); // the root group
        FXml.writeEndElement(); // Root
        FXml.writeEndElement(); // KeePassFile
        FXml.writeEndDocument();
    }

private:
    void Checked(const TDirNode &Node, const QString &Text) {
        if (XmlText(Text))
            return;
        QStringList Path;
        // The path climbs to, but leaves out, the parentless root.
        for (const TDirNode *N = &Node; N && N->Parent; N = N->Parent)
            Path.prepend(N->Text);
        throw EImportError(QStringLiteral("«%1» содержит управляющие символы, которые "
                                          "нельзя записать в XML; исправьте её или выберите "
                                          "экспорт в CSV")
                               .arg(Path.join(u'/')));
    }
    void StartGroup(const QString &Name, bool Expanded) {
        FXml.writeStartElement(QStringLiteral("Group"));
        FXml.writeTextElement(QStringLiteral("UUID"), NewUuid());
        FXml.writeTextElement(QStringLiteral("Name"), Name);
        FXml.writeTextElement(QStringLiteral("IsExpanded"),
                              Expanded ? QStringLiteral("True") : QStringLiteral("False"));
    }
    void WriteString(const QString &Key, const QString &Value, bool Protect = false) {
        FXml.writeStartElement(QStringLiteral("String"));
        FXml.writeTextElement(QStringLiteral("Key"), Key);
        FXml.writeStartElement(QStringLiteral("Value"));
        if (Protect)
            FXml.writeAttribute(QStringLiteral("ProtectInMemory"), QStringLiteral("True"));
        FXml.writeCharacters(Value);
        FXml.writeEndElement();
        FXml.writeEndElement();
    }
    void WriteEntry(const TDirNode &Node) {
        const TPasswordRecord &R = *Node.Record;
        // All five fields are checked before any part of the entry is written.
        for (const QString *Text : {&R.Title, &R.Link, &R.Login, &R.Password, &R.Comment})
            Checked(Node, *Text);
        FXml.writeStartElement(QStringLiteral("Entry"));
        FXml.writeTextElement(QStringLiteral("UUID"), NewUuid());
        WriteString(TitleKey, R.Title);
        WriteString(UserNameKey, R.Login);
        WriteString(PasswordKey, R.Password, true);
        WriteString(UrlKey, R.Link);
        WriteString(NotesKey, R.Comment);
        FXml.writeEndElement();
    }

    QXmlStreamWriter FXml;
};

} // namespace

void ReadKeePassXml(const QByteArray &Bytes, TImportSource &Source) {
    // UTF-8, as KeePass writes it, is decoded in one pass: the reader's own decoder is far
    // slower. Any other encoding is left to the reader, which follows the declaration.
    const QByteArray Declaration = Bytes.left(Bytes.indexOf('>') + 1).toLower();
    // Declaration is the text up to the first '>'; with no '>' at all, indexOf gives -1 and
    // left(0) is empty, which counts as no declaration. Example: encoding="UTF-8" or no encoding
    // goes to the one-pass decoder, while any other named encoding goes straight to the byte
    // reader.
    if (!Declaration.contains("encoding=") || Declaration.contains("encoding=\"utf-8\"") ||
        Declaration.contains("encoding='utf-8'")) {
        QStringDecoder Utf8(QStringConverter::Utf8);
        const QString Text = Utf8.decode(Bytes);
        // Bytes that are not valid UTF-8 fall through to the byte reader, which applies its own
        // decoding and error rules.
        if (!Utf8.hasError())
            return TKeePassReader(Text, Source).Read();
    }
    TKeePassReader(Bytes, Source).Read();
}

QByteArray WriteKeePassXml(const TDirNode &Root, const QString &DatabaseName) {
    // Written as text and encoded once: far quicker than through the writer's encoder (which
    // a text target leaves out of the declaration, so it is written here).
    QString Out = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    TKeePassWriter(Out).Write(Root, DatabaseName);
    // Encoding the text as UTF-8 matches the declaration written at the top of Out.
    return Out.toUtf8();
}
