#pragma once
// Where an import goes and under which names, worked out on the open directory without
// changing it, then applied as one change.
// A CSV or KeePass import goes into one new top-level group named after its source file,
// the source's groups beneath it. A merge of another directory adds the groups and records
// that are not there at their paths; a record at the same path with other fields is kept
// beside the existing one under a suffixed title; identical records are not added again.
// Names that clash get the suffix " (2)", " (3)", ...
#include "exchange/import_source.h"
#include <QPersistentModelIndex>

struct TImportStep {
    const TDirNode *Parent = nullptr; // a group of the directory, or its root
    std::unique_ptr<TDirNode> Node;   // the subtree added as its last child
};

struct TImportPlan {
    std::vector<TImportStep> Steps;
    int Groups = 0;    // groups added
    int Records = 0;   // records added
    int Identical = 0; // records of a merge already present
    int Renamed = 0;   // records of a merge kept beside a different one, under a new title
};

// The group that a source file's import makes: its file name without the extension.
QString ImportGroupName(const QString &SourceFileName);

// The whole of Source (consumed) in a new top-level group of Root named GroupName.
TImportPlan PlanNewGroup(const TDirNode &Root, const QString &GroupName, TImportSource &Source);
// The directory under SourceRoot (consumed) merged into Root.
TImportPlan PlanMerge(const TDirNode &Root, TDirNode &SourceRoot);

// Adds the plan's subtrees to Model (whose root is the plan's Root) in order; returns the
// added subtrees' indexes.
std::vector<QPersistentModelIndex> ApplyPlan(TDirectoryModel &Model, TImportPlan &Plan);

// What an import did, for the user: the format, what was added, and each skipped row with its
// line and reason on a line of its own.
QString ImportReport(const TImportPlan &Plan, const TImportSource &Source);

// A source made of a directory read from a file: its nodes taken out of Model.
TImportSource SourceFromDirectory(TDirectoryModel &Model);
