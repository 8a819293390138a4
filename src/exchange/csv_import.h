#pragma once
// Records from a CSV table: the header of a known program (KeePassXC, Bitwarden, Chrome and
// its kin, Firefox, LastPass) is recognised and needs no mapping; any other header is mapped
// by the user, one role per column.
#include "exchange/csv_reader.h"
#include "exchange/import_source.h"
#include <optional>

enum class TColumnRole {
    Skip,
    Group, // the group path, its names split at the layout's separator
    Title,
    Login,
    Password,
    Link,
    Comment,
    Extra, // appended to the comment as "Header: value" when not empty
};

struct TCsvLayout {
    QString Name;                   // "KeePassXC", ... ; empty for the user's own mapping
    std::vector<TColumnRole> Roles; // one per column of the header
    QChar GroupSeparator = u'/';
    bool DropRootGroup = false; // the first name of every group path is the database's root
    bool TitleFromHost = false; // the title is the link's host
};

// The layout of a known program's header, or nullopt.
std::optional<TCsvLayout> RecogniseHeader(const QStringList &Header);

// The user's mapping as words, one per column in order, separated by commas: group, title,
// login, password, link, comment, extra, skip ("-" for skip). EImportError for an unknown word
// or a count that differs from the header's.
TCsvLayout LayoutFromWords(const QString &Words, const QStringList &Header);
// The words that name each role, in the order of the enum.
QString RoleWord(TColumnRole Role);

// The records of the table's rows after the header, placed by their group paths. A row whose
// field count differs from the header's, or that holds no title, link, login or password, is
// skipped with its line and reason.
void BuildFromCsv(const TCsvTable &Table, const TCsvLayout &Layout, TImportSource &Source);
