#include "directory/directory_document.h"
#include "directory/document_encoding.h"
#include "directory/utf8_text.h"
#include <QStringEncoder>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr std::string_view RootName = "Keyfold";
constexpr std::string_view RootEnd = "/Keyfold";
constexpr std::string_view FormName = "Form";
constexpr std::string_view GroupName = "PasswordGroup";
constexpr std::string_view GroupEnd = "/PasswordGroup";
constexpr std::string_view RecordName = "PasswordRecord";

// A value read from the document, holding no more memory than its characters need.
QString FromUtf8(const std::string &Value) {
    QString Text = Utf8Text(Value);
    if (Text.capacity() > Text.size())
        Text.squeeze();
    return Text;
}

QString Value(const kXMLReader &Reader, std::string_view Name) {
    return FromUtf8(Reader.GetAttribute(Name));
}

// One node and its whole subtree, without recursion; Progress steps once per node.
void WriteSubtree(TNodeWriter &Lines, const TDirNode &Top, IProgress *Progress) {
    const auto Leave = [&Lines](const TDirNode &Node) { Lines.Close(Node); };
    const auto Enter = [&Lines, Progress](const TDirNode &Node) {
        Lines.Open(Node);
        if (Progress)
            Progress->Step();
    };
    Enter(Top);
    VisitSubtree(Top, Enter, Leave);
    Leave(Top);
}

[[noreturn]] void Refuse(const std::string &Text, const char *Kind) {
    throw EConvertError("'" + Text + "' is not a valid " + Kind + " value");
}

// A decimal integer with an optional sign, whole text, within the 32-bit range.
bool ParseInteger(std::string_view Text, long long &Result) {
    std::string_view Digits = Text;
    if (!Digits.empty() && Digits.front() == '+')
        Digits.remove_prefix(1);
    if (Digits.empty() || Digits.front() == '+' || (Digits.front() == '-' && Text != Digits))
        return false;
    const char *End = Digits.data() + Digits.size();
    const auto [Ptr, Error] = std::from_chars(Digits.data(), End, Result);
    return Error == std::errc() && Ptr == End;
}

int IntegerAttribute(const kXMLReader &Reader, std::string_view Name) {
    const std::string Text = Reader.GetAttribute(Name);
    long long Value = 0;
    if (!ParseInteger(Text, Value) || Value < INT32_MIN || Value > INT32_MAX)
        Refuse(Text, "integer");
    return static_cast<int>(Value);
}

// A number (true when not zero), or "True"/"False" in any letter case.
bool BooleanAttribute(const kXMLReader &Reader, std::string_view Name) {
    const std::string Text = Reader.GetAttribute(Name);
    long long Whole = 0;
    if (ParseInteger(Text, Whole))
        return Whole != 0;
    const QString Word = QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size()));
    bool IsNumber = false;
    const double Number = Word.toDouble(&IsNumber);
    if (IsNumber && std::isfinite(Number) && Word.trimmed() == Word)
        return Number != 0;
    if (Word.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (Word.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    Refuse(Text, "boolean");
}

[[noreturn]] void Truncated() {
    throw EDocumentError("Каталог в файле обрывается посреди группы");
}

// What the tree read so far holds in memory, against what a document may cost: 4 times its
// text. A record of our own files costs about 3 times its line (a node, its record, its
// texts), so only a file of bare tags (millions of empty records in a few hundred bytes of
// compressed text) reaches the bound; it is refused before it takes gigabytes.
class TReadBudget {
public:
    explicit TReadBudget(std::size_t TextSize) : FLeft(4 * TextSize + Slack) {}
    void Charge(const TDirNode &Node) {
        std::size_t Cost = NodeCost + TextCost(Node.Text);
        if (const TPasswordRecord *R = Node.Record.get())
            Cost += RecordCost + TextCost(R->Link) + TextCost(R->Login) + TextCost(R->Password) +
                    TextCost(R->Comment); // the title is the node's text
        if (Cost > FLeft)
            throw ETooLargeError();
        FLeft -= Cost;
    }

private:
    // Each allocation's bookkeeping and rounding, and a node's place in its parent's list.
    static constexpr std::size_t Overhead = 16;
    static constexpr std::size_t NodeCost = sizeof(TDirNode) + Overhead + sizeof(void *);
    static constexpr std::size_t RecordCost = sizeof(TPasswordRecord) + Overhead;
    static constexpr std::size_t Slack = 64 << 10; // a tiny document's own few nodes
    static std::size_t TextCost(const QString &Text) {
        return Text.isEmpty() ? 0 : 2 * std::size_t(Text.size()) + 2 * Overhead;
    }
    std::size_t FLeft;
};

TDirNode *AppendGroup(TDirectoryModel &Model, TDirNode *Parent, const kXMLReader &Reader,
                      TReadBudget &Budget) {
    TDirNode *Group = Model.Node(Model.AddGroup(Model.IndexOf(Parent), Value(Reader, "Name")));
    Budget.Charge(*Group);
    return Group;
}

// A record from the current element: the first attribute of each field's name, a missing
// one empty, others ignored (one pass over the attributes).
void AppendRecord(TDirectoryModel &Model, TDirNode *Parent, const kXMLReader &Reader,
                  TReadBudget &Budget) {
    auto Record = std::make_unique<TPasswordRecord>();
    QString *Fields[] = {&Record->Title, &Record->Link, &Record->Login, &Record->Password,
                         &Record->Comment};
    static constexpr std::string_view Names[] = {"Title", "Link", "Login", "Password", "Comment"};
    for (QString *Field : Fields)
        *Field = QString();
    unsigned Seen = 0;
    for (const auto &[Name, Text] : Reader.Attributes())
        for (unsigned I = 0; I < 5; ++I)
            if (!(Seen & (1u << I)) && Name == Names[I]) {
                *Fields[I] = FromUtf8(Text);
                Seen |= 1u << I;
                break;
            }
    Budget.Charge(*Model.Node(Model.AddRecord(Model.IndexOf(Parent), std::move(Record))));
}

void ReadChildren(kXMLReader &Reader, TDirectoryModel &Model, const QModelIndex &Parent,
                  IProgress *Progress, TReadBudget &Budget);

// Names of the groups that keep what a document holds outside its groups.
const QString OutsideGroups = QStringLiteral("Записи вне групп");
const QString AfterTheEnd = QStringLiteral("Найдено после конца каталога");

// Reads the elements at the top of a document, from the current one: groups with their
// subtrees, records into a group named for them, anything else passed over. Inside the root
// the groups stand at the top, and the text ends at the root's end tag (a text that ends
// first raises EDocumentError); after the root, everything goes into one group named for it,
// up to the end of the text.
void ReadTopLevel(kXMLReader &Reader, TDirectoryModel &Model, bool InRoot, IProgress *Progress,
                  TReadBudget &Budget) {
    TDirNode *Strays = nullptr;
    const auto StrayGroup = [&] {
        if (!Strays) {
            const QModelIndex Group = Model.AddGroup({}, InRoot ? OutsideGroups : AfterTheEnd);
            Model.SetExpanded(Group, true);
            Strays = Model.Node(Group);
            Budget.Charge(*Strays);
        }
        return Strays;
    };
    for (;;) {
        const std::string &Name = Reader.ElementName();
        if (Name == GroupName) {
            TDirNode *Group = AppendGroup(Model, InRoot ? nullptr : StrayGroup(), Reader, Budget);
            const bool Expanded = BooleanAttribute(Reader, "Expanded");
            const QModelIndex Index = Model.IndexOf(Group);
            ReadChildren(Reader, Model, Index, Progress, Budget);
            Model.SetExpanded(Index, Expanded);
        } else if (Name == RecordName) {
            AppendRecord(Model, StrayGroup(), Reader, Budget);
        } else if (Name.empty()) {
            if (InRoot)
                Truncated();
            return;
        } else if (Name == RootEnd && InRoot) {
            return;
        }
        Reader.ReadElement();
    }
}

} // namespace

TNodeWriter::TNodeWriter(kXMLWriter &Writer, TDocumentEncoding Encoding)
    : FWriter(Writer), FEncoding(Encoding),
      FUtf8(QStringEncoder::Utf8, QStringConverter::Flag::Stateless) {}

// Appends ` Name="Value"` to the text, the value escaped and encoded straight into it.
void TNodeWriter::Add(std::string_view Name, const QString &Value) {
    std::string &Out = FWriter.Text;
    Out.push_back(' ');
    Out.append(Name);
    Out.append("=\"");
    if (FEncoding == TDocumentEncoding::Windows1251) {
        AppendWindows1251(Out, Value, TMarkup::Escaped);
    } else {
        QString Escaped;
        const bool Special = Value.contains(QLatin1Char('&')) || Value.contains(QLatin1Char('"'));
        if (Special)
            Escaped = QString(Value)
                          .replace(QLatin1Char('&'), QLatin1String("&amp;"))
                          .replace(QLatin1Char('"'), QLatin1String("&quot;"));
        const QStringView Text = Special ? QStringView(Escaped) : QStringView(Value);
        const std::size_t Used = Out.size();
        Out.resize(Used + static_cast<std::size_t>(FUtf8.requiredSpace(Text.size())));
        Out.resize(
            static_cast<std::size_t>(FUtf8.appendToBuffer(Out.data() + Used, Text) - Out.data()));
    }
    Out.push_back('"');
}

// The same bytes as the writer's OpenElement with these attributes, written straight into the
// text (no attribute list between).
void TNodeWriter::Open(const TDirNode &Node) {
    std::string &Out = FWriter.Text;
    Out.append(FWriter.Indent());
    Out.push_back('<');
    if (Node.IsRecord()) {
        const TPasswordRecord &R = *Node.Record;
        Out.append(RecordName);
        Add("Title", R.Title);
        Add("Link", R.Link);
        Add("Login", R.Login);
        Add("Password", R.Password);
        Add("Comment", R.Comment);
        Out.append(" />\r\n");
    } else {
        Out.append(GroupName);
        Add("Name", Node.Text);
        Out.append(Node.Expanded ? " Expanded=\"-1\">\r\n" : " Expanded=\"0\">\r\n");
        ++FWriter.Depth;
    }
}

void TNodeWriter::Close(const TDirNode &Node) {
    if (!Node.IsRecord())
        FWriter.CloseElement(GroupName);
}

// The markup of a node's lines and a character's bytes: a record's line at the depth of a
// typical tree is about 72 bytes besides its texts, and most characters take one byte in
// Windows-1251, two in UTF-8 (ASCII one, Cyrillic two). Room beyond what is written is never
// touched.
std::size_t DocumentSizeHint(const TDirectoryModel &Model, TDocumentEncoding Encoding) {
    const std::size_t PerCharacter = Encoding == TDocumentEncoding::Utf8 ? 2 : 1;
    std::size_t Characters = 0, Nodes = 0;
    VisitSubtree(Model.Root(), [&](const TDirNode &Node) {
        ++Nodes;
        Characters += static_cast<std::size_t>(Node.Text.size());
        if (const TPasswordRecord *R = Node.Record.get())
            Characters += static_cast<std::size_t>(R->Link.size() + R->Login.size() +
                                                   R->Password.size() + R->Comment.size());
    });
    return 4096 + 80 * Nodes + PerCharacter * Characters;
}

void WriteWindowGeometry(kXMLWriter &Writer, const TWindowGeometry &Geometry) {
    Writer.AddAttribute("Left", std::to_string(Geometry.Left));
    Writer.AddAttribute("Top", std::to_string(Geometry.Top));
    Writer.AddAttribute("Width", std::to_string(Geometry.Width));
    Writer.AddAttribute("Height", std::to_string(Geometry.Height));
    Writer.AddAttribute("TreeHeight", std::to_string(Geometry.TreeHeight));
    Writer.OpenElement(FormName, true);
}

void WriteNode(kXMLWriter &Writer, const TDirNode &Node) {
    TNodeWriter Lines(Writer, TDocumentEncoding::Utf8);
    WriteSubtree(Lines, Node, nullptr);
}

void WriteDocumentStart(kXMLWriter &Writer, const TWindowGeometry &Geometry) {
    Writer.OpenElement(RootName, false);
    WriteWindowGeometry(Writer, Geometry);
}

void WriteDocumentEnd(kXMLWriter &Writer) {
    Writer.CloseElement(RootName);
}

void WriteDirectory(kXMLWriter &Writer, const TDirectoryModel &Model,
                    const TWindowGeometry &Geometry, IProgress *Progress,
                    TDocumentEncoding Encoding) {
    WriteDocumentStart(Writer, Geometry);
    if (Progress)
        Progress->Begin(Model.NodeCount());
    Writer.Text.reserve(Writer.Text.size() + DocumentSizeHint(Model, Encoding));
    TNodeWriter Lines(Writer, Encoding);
    for (const auto &Top : Model.Root().Children)
        WriteSubtree(Lines, *Top, Progress);
    if (Progress)
        Progress->End();
    WriteDocumentEnd(Writer);
}

std::optional<TWindowGeometry> ReadWindowGeometry(kXMLReader &Reader) {
    if (Reader.ReadElement() != FormName)
        return std::nullopt;
    TWindowGeometry Geometry;
    Geometry.Left = IntegerAttribute(Reader, "Left");
    Geometry.Top = IntegerAttribute(Reader, "Top");
    Geometry.Width = IntegerAttribute(Reader, "Width");
    Geometry.Height = IntegerAttribute(Reader, "Height");
    Geometry.TreeHeight = IntegerAttribute(Reader, "TreeHeight");
    return Geometry;
}

void ReadGroupChildren(kXMLReader &Reader, TDirectoryModel &Model, const QModelIndex &Parent,
                       IProgress *Progress) {
    TReadBudget Budget(Reader.Size());
    ReadChildren(Reader, Model, Parent, Progress, Budget);
}

namespace {
void ReadChildren(kXMLReader &Reader, TDirectoryModel &Model, const QModelIndex &Parent,
                  IProgress *Progress, TReadBudget &Budget) {
    // Groups opened inside Parent and not yet closed, each with its held expanded state; a
    // nested group's end tag resumes its parent here instead of a return up the stack.
    struct TOpenGroup {
        TDirNode *Node;
        bool Expanded;
    };
    std::vector<TOpenGroup> Open;
    TDirNode *Current = Model.Node(Parent);
    if (Progress)
        Progress->SetPosition(Reader.Position());
    Reader.ReadElement();
    for (;;) {
        const std::string &Name = Reader.ElementName();
        if (Name.empty())
            Truncated();
        if (Name == GroupEnd) {
            if (Open.empty())
                return;
            const TOpenGroup Done = Open.back();
            Open.pop_back();
            Reader.ReadElement();
            Model.SetExpanded(Model.IndexOf(Done.Node), Done.Expanded);
            Current = Done.Node->Parent;
        } else if (Name == GroupName) {
            TDirNode *Group = AppendGroup(Model, Current, Reader, Budget);
            Open.push_back({Group, BooleanAttribute(Reader, "Expanded")});
            Current = Group;
            if (Progress)
                Progress->SetPosition(Reader.Position());
            Reader.ReadElement();
        } else {
            AppendRecord(Model, Current, Reader, Budget);
            Reader.ReadElement();
        }
    }
}
} // namespace

std::optional<TWindowGeometry> ReadDirectory(kXMLReader &Reader, TDirectoryModel &Model,
                                             IProgress *Progress) {
    if (Progress)
        Progress->Begin(Reader.Size());
    while (Reader.ReadElement() != RootName)
        if (Reader.ElementName().empty())
            throw EDocumentError("В файле нет каталога паролей");
    const std::optional<TWindowGeometry> Geometry = ReadWindowGeometry(Reader);
    TReadBudget Budget(Reader.Size());
    Model.BeginBulkLoad();
    struct TBulkEnd {
        TDirectoryModel &Model;
        ~TBulkEnd() { Model.EndBulkLoad(); }
    } BulkEnd{Model};
    ReadTopLevel(Reader, Model, true, Progress, Budget);
    // Whatever follows the root's end (a second root, groups, records) is kept together.
    Reader.ReadElement();
    ReadTopLevel(Reader, Model, false, Progress, Budget);
    if (Progress)
        Progress->End();
    return Geometry;
}
