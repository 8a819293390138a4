/*
 * Turns a parsed CSV table into import records. A header is matched against the column sets of
 * several programs, compared trimmed and case-insensitively, to get a layout; otherwise the user's
 * comma-separated role words build one. BuildFromCsv then reads each row after the header by the
 * layout's roles, skips bad rows with their line and reason, fills in missing titles and files
 * each record under the group built from its path.
 */
#include "exchange/csv_import.h"
#include "exchange/import_error.h"

namespace {

// One expected column name and the role a matching column gets.
struct TKnownColumn {
    const char *Header;
    TColumnRole Role;
};

using R = TColumnRole;

// Columns each program writes; any other column of a recognised header is kept as an extra.
const TKnownColumn KeePassXcColumns[] = {
    {"group", R::Group},       {"title", R::Title},        {"username", R::Login},
    {"password", R::Password}, {"url", R::Link},           {"notes", R::Comment},
    {"icon", R::Skip},         {"last modified", R::Skip}, {"created", R::Skip}};
const TKnownColumn BitwardenColumns[] = {
    {"folder", R::Group},   {"favorite", R::Skip},        {"type", R::Skip},
    {"name", R::Title},     {"notes", R::Comment},        {"reprompt", R::Skip},
    {"login_uri", R::Link}, {"login_username", R::Login}, {"login_password", R::Password}};
const TKnownColumn ChromeColumns[] = {{"name", R::Title},
                                      {"url", R::Link},
                                      {"username", R::Login},
                                      {"password", R::Password},
                                      {"note", R::Comment}};
const TKnownColumn FirefoxColumns[] = {{"url", R::Link},          {"username", R::Login},
                                       {"password", R::Password}, {"formactionorigin", R::Skip},
                                       {"guid", R::Skip},         {"timecreated", R::Skip},
                                       {"timelastused", R::Skip}, {"timepasswordchanged", R::Skip}};
const TKnownColumn LastPassColumns[] = {
    {"url", R::Link},   {"username", R::Login}, {"password", R::Password}, {"extra", R::Comment},
    {"name", R::Title}, {"grouping", R::Group}, {"fav", R::Skip}};

// Gives each header column the role of the matching known name, compared trimmed and
// case-insensitively; any other column becomes Extra, so its values end up in the comment.
template <std::size_t N>
std::vector<TColumnRole> Roles(const QStringList &Header, const TKnownColumn (&Known)[N]) {
    std::vector<TColumnRole> Result;
    for (const QString &Column : Header) {
        TColumnRole Role = R::Extra;
        for (const TKnownColumn &K : Known)
            if (Column.trimmed().compare(QLatin1String(K.Header), Qt::CaseInsensitive) == 0)
                Role = K.Role;
        Result.push_back(Role);
    }
    return Result;
}

// True when the header begins with Names in that order; more columns may follow. "Group, Title,
// Username, Password, URL, Notes, Icon" matches the six-name prefix.
bool StartsWith(const QStringList &Header, std::initializer_list<const char *> Names) {
    if (Header.size() < qsizetype(Names.size()))
        return false;
    qsizetype I = 0;
    for (const char *Name : Names)
        if (Header[I++].trimmed().compare(QLatin1String(Name), Qt::CaseInsensitive) != 0)
            return false;
    return true;
}

// Order-free: true when every name appears somewhere in the header.
bool Holds(const QStringList &Header, std::initializer_list<const char *> Names) {
    for (const char *Name : Names) {
        bool Found = false;
        for (const QString &Column : Header)
            Found =
                Found || Column.trimmed().compare(QLatin1String(Name), Qt::CaseInsensitive) == 0;
        if (!Found)
            return false;
    }
    return true;
}

// The canonical word of each role; LayoutFromWords accepts these and RoleWord returns them.
const struct {
    TColumnRole Role;
    const char *Word;
} RoleWords[] = {{R::Skip, "skip"},       {R::Group, "group"},       {R::Title, "title"},
                 {R::Login, "login"},     {R::Password, "password"}, {R::Link, "link"},
                 {R::Comment, "comment"}, {R::Extra, "extra"}};

// Other words people will type for the same roles.
const struct {
    const char *Word;
    TColumnRole Role;
} Synonyms[] = {{"-", R::Skip},         {"folder", R::Group}, {"name", R::Title},
                {"username", R::Login}, {"url", R::Link},     {"notes", R::Comment}};

// A title for a record that has none: the link's host when LinkHost gives one, else the login,
// else a fixed placeholder.
QString RecordTitle(const TPasswordRecord &Record) {
    if (const QString Host = LinkHost(Record.Link); !Host.isEmpty())
        return Host;
    return Record.Login.isEmpty() ? QStringLiteral("Без названия") : Record.Login;
}

} // namespace

// The first match wins, so order matters: a LastPass header also holds url, username and password,
// but it is tested before Firefox, which further needs httprealm. KeePassXC drops the root group
// from paths, LastPass splits paths at backslashes, and Firefox takes each title from the link.
std::optional<TCsvLayout> RecogniseHeader(const QStringList &Header) {
    if (StartsWith(Header, {"group", "title", "username", "password", "url", "notes"}))
        return TCsvLayout{QStringLiteral("KeePassXC"), Roles(Header, KeePassXcColumns), u'/', true,
                          false};
    if (Holds(Header, {"folder", "name", "login_uri", "login_username", "login_password"}))
        return TCsvLayout{QStringLiteral("Bitwarden"), Roles(Header, BitwardenColumns), u'/', false,
                          false};
    if (Holds(Header, {"url", "username", "password", "extra", "name", "grouping"}))
        return TCsvLayout{QStringLiteral("LastPass"), Roles(Header, LastPassColumns), u'\\', false,
                          false};
    if (Holds(Header, {"url", "username", "password", "httprealm"}))
        return TCsvLayout{QStringLiteral("Firefox"), Roles(Header, FirefoxColumns), u'/', false,
                          true};
    if (StartsWith(Header, {"name", "url", "username", "password"}))
        return TCsvLayout{QStringLiteral("Chrome, Chromium, Edge"), Roles(Header, ChromeColumns),
                          u'/', false, false};
    return std::nullopt;
}

// Returns the canonical word only; synonyms are never returned.
QString RoleWord(TColumnRole Role) {
    for (const auto &W : RoleWords)
        if (W.Role == Role)
            return QLatin1String(W.Word);
    return {};
}

// Each piece is trimmed and lowered, then looked up among the role words and the synonyms. Unknown
// words are checked before the count, so they are reported first. "Folder, name, -, password" over
// a 4-column header gives Group, Title, Skip, Password. Empty text splits into one empty piece,
// and a trailing comma leaves an empty last piece; either throws as an unknown word. The layout
// keeps no name, the '/' separator and both flags off.
TCsvLayout LayoutFromWords(const QString &Words, const QStringList &Header) {
    TCsvLayout Layout;
    const QStringList List = Words.split(u',');
    for (const QString &Typed : List) {
        const QString Word = Typed.trimmed().toLower();
        std::optional<TColumnRole> Role;
        for (const auto &W : RoleWords)
            if (Word == QLatin1String(W.Word))
                Role = W.Role;
        for (const auto &S : Synonyms)
            if (Word == QLatin1String(S.Word))
                Role = S.Role;
        if (!Role)
            throw EImportError(
                QStringLiteral("Неизвестное назначение столбца «%1»; допустимы group, title, "
                               "login, password, link, comment, extra, skip")
                    .arg(Typed));
        Layout.Roles.push_back(*Role);
    }
    if (List.size() != Header.size())
        throw EImportError(QStringLiteral("В файле %1 столбцов, а назначений указано %2")
                               .arg(Header.size())
                               .arg(List.size()));
    return Layout;
}

void BuildFromCsv(const TCsvTable &Table, const TCsvLayout &Layout, TImportSource &Source) {
    // An empty table adds nothing; row 0 is the header, and records come only from the rows after
    // it.
    if (Table.Rows.empty())
        return;
    const QStringList &Header = Table.Rows.front().Fields;
    TSourceBuilder Builder(Source);
    // Rows of one group mostly follow each other: its path is split and found once.
    QString LastGroupField;
    // Starts at the root, which is the group of an empty path.
    TDirNode *LastGroup = &Builder.Root();
    for (std::size_t I = 1; I < Table.Rows.size(); ++I) {
        const TCsvRow &Row = Table.Rows[I];
        // A row with another field count is skipped with its line and both counts.
        if (Row.Fields.size() != Header.size()) {
            Source.Skipped.push_back(
                {Row.Line, QStringLiteral("%1 полей вместо %2 (лишний разделитель или "
                                          "незакрытые кавычки?)")
                               .arg(Row.Fields.size())
                               .arg(Header.size())});
            continue;
        }
        auto Record = std::make_unique<TPasswordRecord>();
        // Title and Link start empty whatever the record's defaults, so the checks below see only
        // this row's values.
        Record->Title.clear();
        Record->Link.clear();
        const QString *GroupField = nullptr;
        QStringList Extras;
        // Both kinds of layout give one role per header column, so the second bound matters only
        // for a shorter layout.
        for (qsizetype C = 0; C < Row.Fields.size() && C < qsizetype(Layout.Roles.size()); ++C) {
            const QString &Value = Row.Fields[C];
            switch (Layout.Roles[C]) {
            case R::Skip:
                break;
            case R::Group:
                // With several Group columns, the last one wins.
                GroupField = &Value;
                break;
            case R::Title:
                Record->Title = Value;
                break;
            case R::Login:
                Record->Login = Value;
                break;
            case R::Password:
                Record->Password = Value;
                break;
            case R::Link:
                Record->Link = Value;
                break;
            case R::Comment:
                Record->Comment = Value;
                break;
            case R::Extra:
                if (!Value.isEmpty())
                    Extras << Header[C].trimmed() + QStringLiteral(": ") + Value;
                break;
            }
        }
        // The comment and extras alone do not make a record.
        if (Record->Title.isEmpty() && Record->Link.isEmpty() && Record->Login.isEmpty() &&
            Record->Password.isEmpty()) {
            Source.Skipped.push_back(
                {Row.Line, QStringLiteral("нет ни названия, ни ссылки, ни логина, ни пароля")});
            continue;
        }
        if (!Extras.isEmpty())
            Record->Comment +=
                (Record->Comment.isEmpty() ? QString() : QStringLiteral("\n")) + Extras.join(u'\n');
        // A layout taking titles from the host replaces every title; any other layout fills only
        // an empty one.
        if (Layout.TitleFromHost || Record->Title.isEmpty())
            Record->Title = RecordTitle(*Record);
        const QString Group = GroupField ? *GroupField : QString();
        // The path is split and looked up again only when the group text differs from the previous
        // record's, or for the first data row; skipped rows do not change LastGroupField. Empty
        // names are dropped, so "Work//Mail/" gives Work, Mail; with DropRootGroup, "Root/Work"
        // gives Work.
        if (Group != LastGroupField || I == 1) {
            QStringList Path = Group.split(Layout.GroupSeparator, Qt::SkipEmptyParts);
            if (Layout.DropRootGroup && !Path.isEmpty())
                Path.removeFirst();
            LastGroup = &Builder.GroupAt(Builder.Root(), Path);
            LastGroupField = Group;
        }
        Builder.AddRecord(*LastGroup, std::move(Record));
    }
}
