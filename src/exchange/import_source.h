#pragma once
// What an import read from its source, before anything is placed: a tree of groups and records
// under an invisible root (TDirNode, not yet in any model), the rows that were skipped and
// why, and the first records for the preview.
#include "directory/directory_model.h"
#include "exchange/name_register.h"
#include <QStringList>
#include <memory>
#include <unordered_map>
#include <vector>

enum class TImportFormat { Auto, Csv, KeePassXml, Psw };

struct TSkippedRow {
    int Line = 0; // 1-based line of the source where the row starts
    QString Reason;
};

struct TImportSource {
    TImportFormat Format = TImportFormat::Auto;
    QString FormatName; // for the user: "CSV (Bitwarden)", "KeePass 2 XML", ...
    std::unique_ptr<TDirNode> Root = std::make_unique<TDirNode>();
    int Groups = 0;
    int Records = 0;
    std::vector<TSkippedRow> Skipped;
};

// Builds a source tree: children appended in order with their links set, names kept unique
// among siblings by the suffix rule.
class TSourceBuilder {
public:
    explicit TSourceBuilder(TImportSource &Source) : FSource(Source) {}
    TDirNode &Root() { return *FSource.Root; }
    // A new group under Parent (its name suffixed when taken).
    TDirNode &AddGroup(TDirNode &Parent, const QString &Name);
    // The group reached from Parent by the names of Path, made where missing: rows that name
    // the same path share its groups.
    TDirNode &GroupAt(TDirNode &Parent, const QStringList &Path);
    // A record under Parent; its title is suffixed when the name is taken there.
    void AddRecord(TDirNode &Parent, std::unique_ptr<TPasswordRecord> Record);

private:
    TDirNode &Append(TDirNode &Parent, std::unique_ptr<TDirNode> Child);
    TImportSource &FSource;
    std::unordered_map<const TDirNode *, TNameRegister> FNames;
    // Per group: the group made for a name a path asked for.
    std::unordered_map<const TDirNode *, QHash<QString, TDirNode *>> FPathGroups;
};

// The host of a link ("https://mail.example.com/x" -> "mail.example.com"), empty when none.
QString LinkHost(const QString &Link);
