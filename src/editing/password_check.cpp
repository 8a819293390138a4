/*
 * Walks the tree into a snapshot of each record's group path and password, then groups equal
 * non-empty passwords by hashing. Each record is judged, but a reuse group's strength and breach
 * count are computed only at its first record and copied to the rest. Records with any finding are
 * kept and sorted worst first. The optional control is polled for cancellation, and told of
 * progress, every 256 records.
 */
#include "editing/password_check.h"
#include "directory/directory_model.h"
#include "editing/breached_hashes.h"
#include <QHash>
#include <algorithm>

TCheckSnapshot TCheckSnapshot::Take(const TDirNode &Root) {
    TCheckSnapshot Snapshot;
    QStringList Groups;
    // Groups works as a stack of group names: the first callback pushes a group's name and the
    // second pops it. Each record therefore gets the names of the groups it sits in, followed by
    // its own title.
    VisitSubtree(
        Root,
        [&](const TDirNode &Node) {
            if (!Node.IsRecord()) {
                Groups << Node.Text;
                return;
            }
            Snapshot.Records.push_back(
                {&Node, Groups + QStringList{Node.Text}, Node.Record->Password});
        },
        [&](const TDirNode &Node) {
            if (!Node.IsRecord())
                Groups.removeLast();
        });
    return Snapshot;
}

QString DisplayPath(const QStringList &Names) {
    return Names.join(QStringLiteral(" / "));
}

TReuse FindReuse(const std::vector<TCheckSnapshot::TRecord> &Records) {
    TReuse Reuse;
    // Every record starts at -1, meaning not reused. A group is created only when a second record
    // with the same password turns up.
    Reuse.Group.assign(Records.size(), -1);
    QHash<QString, int> First; // a password's first record
    First.reserve(qsizetype(Records.size()));
    for (std::size_t I = 0; I < Records.size(); ++I) {
        const QString &Password = Records[I].Password;
        // Empty passwords are never grouped, so many records without a password do not count as
        // reuse.
        if (Password.isEmpty())
            continue;
        const auto It = First.constFind(Password);
        if (It == First.constEnd()) {
            First.insert(Password, int(I));
            continue;
        }
        // For example, passwords a, b, a, a: at I = 2, record 0's group is still -1, so group 0 is
        // created with size 1, record 2 joins it and the size becomes 2. At I = 3 the size becomes
        // 3. The result is Group = {0, -1, 0, 0} and Sizes = {3}.
        int &Group = Reuse.Group[std::size_t(*It)];
        if (Group < 0) {
            Group = int(Reuse.Sizes.size());
            Reuse.Sizes.push_back(1);
        }
        Reuse.Group[I] = Group;
        ++Reuse.Sizes[std::size_t(Group)];
    }
    return Reuse;
}

QString TCheckFinding::Reasons() const {
    QStringList Parts;
    // The reasons are listed in a fixed order and joined by "; ". A finding with no flag set gives
    // an empty string.
    if (Empty)
        Parts << QStringLiteral("пустой пароль");
    if (Breached)
        Parts << QStringLiteral("найден в утечках (раз: %1)").arg(*Breached);
    if (Weak)
        Parts << QStringLiteral("слабый пароль (%1)").arg(StrengthWord(Strength.Score).toLower());
    if (Short)
        Parts << QStringLiteral("короткий пароль (символов: %1)").arg(Length);
    if (ReuseGroup >= 0)
        Parts << QStringLiteral("повторяется (записей с этим паролем: %1)").arg(ReuseCount);
    return Parts.join(QStringLiteral("; "));
}

std::optional<TCheckReport> RunPasswordCheck(const TCheckSnapshot &Snapshot, TCheckControl *Control,
                                             const TBreachedHashes *Breached) {
    const auto &Records = Snapshot.Records;
    const int Total = int(Records.size());
    const TReuse Reuse = FindReuse(Records);
    TCheckReport Report;
    Report.Checked = Total;
    constexpr int ProgressEvery = 256;
    // The judgement of a reuse group's password, made at its first record.
    struct TJudged {
        TStrength Strength;
        std::optional<long long> Breached;
    };
    // There is one slot per reuse group, and it stays empty until the first non-empty record of
    // that group has been judged.
    std::vector<std::optional<TJudged>> GroupJudged(Reuse.Sizes.size());
    for (int I = 0; I < Total; ++I) {
        if (Control && I % ProgressEvery == 0) {
            if (Control->Cancelled.load(std::memory_order_relaxed))
                return std::nullopt;
            if (Control->Progress)
                Control->Progress(I, Total);
        }
        const TCheckSnapshot::TRecord &R = Records[std::size_t(I)];
        const int Group = Reuse.Group[std::size_t(I)];
        TCheckFinding F;
        F.Record = I;
        F.ReuseGroup = Group;
        F.ReuseCount = Group >= 0 ? Reuse.Sizes[std::size_t(Group)] : 0;
        F.Empty = R.Password.isEmpty();
        F.Length = int(R.Password.size());
        if (!F.Empty) {
            std::optional<TJudged> *Shared =
                Group >= 0 ? &GroupJudged[std::size_t(Group)] : nullptr;
            TJudged Judged;
            // Later records of a group copy the first record's judgement. EstimateStrength and the
            // breach lookup therefore run once per distinct reused password.
            if (Shared && *Shared) {
                Judged = **Shared;
            } else {
                Judged.Strength = EstimateStrength(R.Password);
                if (Breached)
                    Judged.Breached = Breached->Count(R.Password);
                if (Shared)
                    *Shared = Judged;
            }
            F.Strength = Judged.Strength;
            F.Breached = Judged.Breached;
            // Weak and Short are set only for non-empty passwords. An empty password carries only
            // Empty, plus its reuse fields, which stay at -1 and 0 because empty passwords are
            // never grouped.
            F.Weak = F.Strength.Score <= 1;
            F.Short = F.Length < ShortPasswordLength;
        }
        // Records with nothing wrong are left out of Findings, but Report.Checked still counts
        // them.
        if (F.Empty || F.Weak || F.Short || F.ReuseGroup >= 0 || F.Breached)
            Report.Findings.push_back(F);
    }
    // This final call reports Done == Total even when Total is not a multiple of 256, or is zero.
    if (Control && Control->Progress)
        Control->Progress(Total, Total);
    // Worst first: empty, breached, by score, then the larger reuse; a group's records share
    // all of these, so they stay together, in saved order.
    const auto Key = [](const TCheckFinding &F) {
        // Tuples compare field by field, and false sorts before true. So empty passwords come
        // first, then findings that carry a breach value, then lower scores. The negated
        // ReuseCount puts a count of 3 (key -3) before a count of 2 (key -2). The group and record
        // indexes keep each group together, in saved order.
        return std::make_tuple(!F.Empty, !F.Breached.has_value(), F.Strength.Score, -F.ReuseCount,
                               F.ReuseGroup, F.Record);
    };
    std::sort(Report.Findings.begin(), Report.Findings.end(),
              [&Key](const TCheckFinding &A, const TCheckFinding &B) { return Key(A) < Key(B); });
    return Report;
}
