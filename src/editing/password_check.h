#pragma once
// The password health check: which records hold an empty, short, weak or reused password
// (or, given a list of breached hashes, one known from breaches), worst first. A snapshot
// copies what the check needs on the model's thread; the check itself runs on any thread,
// reports its progress and stops when asked. Every distinct password is judged once, and
// reuse is found by hashing, so the check is linear in the number of records.
#include "directory/password_strength.h"
#include <QStringList>
#include <atomic>
#include <functional>
#include <optional>
#include <vector>

class TDirNode;
class TBreachedHashes;

inline constexpr int ShortPasswordLength = 8;

struct TCheckSnapshot {
    struct TRecord {
        const TDirNode *Node;
        QStringList Names; // the groups above the record, then its title
        QString Password;
    };
    std::vector<TRecord> Records; // in saved order
    static TCheckSnapshot Take(const TDirNode &Root);
};

struct TCheckFinding {
    int Record = 0; // index into the snapshot's records
    int Length = 0; // of the password, in characters
    bool Empty = false;
    bool Short = false; // under ShortPasswordLength characters (not empty)
    bool Weak = false;  // score 0 or 1 (not empty)
    TStrength Strength;
    int ReuseGroup = -1; // records of one group share one password; -1 when not reused
    int ReuseCount = 0;  // how many records share it
    std::optional<long long> Breached; // times seen in breaches, when the list has it

    // "короткий (5 символов); повторяется в 3 записях".
    QString Reasons() const;
};

struct TCheckReport {
    std::vector<TCheckFinding> Findings; // worst first; a reuse group's records together
    int Checked = 0;                     // records looked at
};

// Groups the records whose passwords are equal (non-empty) by hashing: Group[i] is the
// group of record i (-1 alone), Sizes[g] the size of group g.
struct TReuse {
    std::vector<int> Group;
    std::vector<int> Sizes;
};
TReuse FindReuse(const std::vector<TCheckSnapshot::TRecord> &Records);

struct TCheckControl {
    std::atomic<bool> Cancelled{false};
    // Called now and then with the records judged so far and the total.
    std::function<void(int Done, int Total)> Progress;
};

// The report, or nullopt when Control was cancelled. Breached may be null.
std::optional<TCheckReport> RunPasswordCheck(const TCheckSnapshot &Snapshot,
                                             TCheckControl *Control = nullptr,
                                             const TBreachedHashes *Breached = nullptr);

// "Группа / Подгруппа / Название".
QString DisplayPath(const QStringList &Names);
