/*
 * Folds record texts and query words the same way (lower case, "ё" as "е") and matches them as
 * byte substrings. TSearchSnapshot::Take walks the tree once on the model's thread, copying each
 * record's fields and giving each group that directly holds records an id, a shown path and its
 * newline-joined names. TSearchIndex then folds all of it into one UTF-8 string, record after
 * record, with FStarts marking the boundaries. Find encodes the query words to UTF-8 the same way
 * and scans that string with memmem.
 */
#include "directory/directory_search.h"
#include "directory/directory_model.h"
#include <algorithm>
#include <cstring>

namespace {
const QString PathSeparator = QStringLiteral(" / ");

std::vector<std::string> Utf8Words(const QString &Query) {
    std::vector<std::string> Words;
    for (const QString &Word : SearchWords(Query))
        Words.push_back(Word.toStdString());
    return Words;
}

// An empty Word would match anything, but SearchWords skips empty parts, so none reaches here.
bool Contains(const char *Text, std::size_t Size, const std::string &Word) {
    return memmem(Text, Size, Word.data(), Word.size()) != nullptr;
}
} // namespace

namespace {
// ASCII takes a fast path without QChar::toLower; e.g. 'Ё' (0x0401) lowers to 0x0451 and then
// becomes 0x0435, the same as 'Е'.
char32_t FoldChar(char32_t C) {
    if (C < 0x80)
        return C >= 'A' && C <= 'Z' ? C + ('a' - 'A') : C;
    C = QChar::toLower(C);
    return C == 0x0451 ? 0x0435 : C; // ё → е
}

// Calls Put with each folded code point of Text.
template <class F> void ForEachFolded(QStringView Text, F &&Put) {
    const qsizetype Size = Text.size();
    for (qsizetype I = 0; I < Size; ++I) {
        char32_t C = Text[I].unicode();
        // A surrogate pair becomes one code point so characters outside the BMP are lowered whole;
        // an unpaired surrogate passes through as it stands.
        if (QChar::isHighSurrogate(C) && I + 1 < Size && Text[I + 1].isLowSurrogate())
            C = QChar::surrogateToUcs4(char16_t(C), Text[++I].unicode());
        Put(FoldChar(C));
    }
}

// Appends the folded Text to Out in UTF-8.
void AppendFolded(std::string &Out, QStringView Text) {
    ForEachFolded(Text, [&Out](char32_t C) {
        // E.g. 'е' U+0435 is below 0x800: 0xC0|0x10 = 0xD0, then 0x80|0x35 = 0xB5, the bytes
        // toStdString gives for the query word, so index and query compare byte for byte.
        if (C < 0x80) {
            Out.push_back(static_cast<char>(C));
        } else if (C < 0x800) {
            Out.push_back(static_cast<char>(0xC0 | (C >> 6)));
            Out.push_back(static_cast<char>(0x80 | (C & 0x3F)));
        } else if (C < 0x10000) {
            Out.push_back(static_cast<char>(0xE0 | (C >> 12)));
            Out.push_back(static_cast<char>(0x80 | ((C >> 6) & 0x3F)));
            Out.push_back(static_cast<char>(0x80 | (C & 0x3F)));
        } else {
            Out.push_back(static_cast<char>(0xF0 | (C >> 18)));
            Out.push_back(static_cast<char>(0x80 | ((C >> 12) & 0x3F)));
            Out.push_back(static_cast<char>(0x80 | ((C >> 6) & 0x3F)));
            Out.push_back(static_cast<char>(0x80 | (C & 0x3F)));
        }
    });
}
} // namespace

QString FoldForSearch(const QString &Text) {
    QString Folded;
    Folded.reserve(Text.size());
    ForEachFolded(Text, [&Folded](char32_t C) { Folded += QStringView(QChar::fromUcs4(C)); });
    return Folded;
}

QStringList SearchWords(const QString &Query) {
    // simplified turns each whitespace run into one blank and trims, so "  a\tb " gives ["a",
    // "b"]; a blank query gives an empty list.
    return FoldForSearch(Query).simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

bool NarrowsSearch(const QString &Previous, const QString &Query) {
    const QStringList Before = SearchWords(Previous);
    const QStringList Now = SearchWords(Query);
    // A blank previous query found nothing, so its results cannot stand in for a new search.
    if (Before.isEmpty())
        return false;
    // E.g. previous "ab cd", query "abc cde x": "ab" lies in "abc" and "cd" in "cde", so true.
    return std::all_of(Before.begin(), Before.end(), [&Now](const QString &Old) {
        return std::any_of(Now.begin(), Now.end(),
                           [&Old](const QString &New) { return New.contains(Old); });
    });
}

TSearchSnapshot TSearchSnapshot::Take(const TDirNode &Root) {
    TSearchSnapshot Snapshot;
    // The open groups, outermost first, and the id each got once a record needed it (-1
    // before); the first entry stands for the top level.
    std::vector<const TDirNode *> Groups{nullptr};
    std::vector<int> Ids{-1};
    auto GroupId = [&]() {
        if (Ids.back() < 0) {
            // The innermost levels only: a path per group that holds records would make a
            // hostile deep tree's snapshot grow with the square of its depth.
            const std::size_t First =
                Groups.size() > MaxPathLevels + 1 ? Groups.size() - MaxPathLevels : std::size_t{1};
            // Groups[0] is the top level, so names start at index 1; at 70 entries First is 70 -
            // 64 = 6, keeping the innermost 64 names and prefixing "… / ".
            QStringList Path;
            for (std::size_t I = First; I < Groups.size(); ++I)
                Path << Groups[I]->Text;
            Ids.back() = static_cast<int>(Snapshot.GroupPaths.size());
            const QString Shown = Path.join(PathSeparator);
            Snapshot.GroupPaths << (First > 1 ? QStringLiteral("…") + PathSeparator + Shown
                                              : Shown);
            // Newlines keep a query word, which holds no blank, from matching across two group
            // names.
            Snapshot.GroupNames << Path.join(QLatin1Char('\n'));
        }
        return Ids.back();
    };
    VisitSubtree(
        Root,
        [&](const TDirNode &Node) {
            // Groups are pushed here and popped in Leave, so Groups and Ids always mirror the
            // chain of groups above the visited node.
            if (!Node.IsRecord()) {
                Groups.push_back(&Node);
                Ids.push_back(-1);
                return;
            }
            const TPasswordRecord &R = *Node.Record;
            Snapshot.Records.push_back({&Node, GroupId(), R.Title, R.Link, R.Login, R.Comment});
        },
        [&](const TDirNode &Node) {
            if (!Node.IsRecord()) {
                Groups.pop_back();
                Ids.pop_back();
            }
        });
    return Snapshot;
}

// Each group's names are folded once, then copied in front of every record of that group: names,
// then title, link, login and comment each after a newline, then a closing newline.
TSearchIndex::TSearchIndex(TSearchSnapshot Snapshot) : FGroupPaths(Snapshot.GroupPaths) {
    std::vector<std::string> Groups(static_cast<std::size_t>(Snapshot.GroupNames.size()));
    for (std::size_t I = 0; I < Groups.size(); ++I)
        AppendFolded(Groups[I], Snapshot.GroupNames[qsizetype(I)]);
    const std::size_t Count = Snapshot.Records.size();
    FStarts.reserve(Count + 1);
    FNodes.reserve(Count);
    FGroupOf.reserve(Count);
    FTitles.reserve(static_cast<qsizetype>(Count));
    for (TSearchSnapshot::TRecord &R : Snapshot.Records) {
        FStarts.push_back(FText.size());
        FNodes.push_back(R.Node);
        FGroupOf.push_back(R.Group);
        FText += Groups[static_cast<std::size_t>(R.Group)];
        // Newlines keep a word from matching across two fields: no word holds a blank.
        for (const QString *Field : {&R.Title, &R.Link, &R.Login, &R.Comment}) {
            FText += '\n';
            AppendFolded(FText, *Field);
        }
        FText += '\n';
        FTitles << std::move(R.Title);
        R = {}; // the texts of a large directory are not held twice longer than needed
    }
    FStarts.push_back(FText.size());
}

QString TSearchIndex::Display(int Entry) const {
    const QString &Path = FGroupPaths[FGroupOf[static_cast<std::size_t>(Entry)]];
    const QString &Title = FTitles[Entry];
    // A top-level record's group path is empty, so only its title shows.
    return Path.isEmpty() ? Title : Path + PathSeparator + Title;
}

bool TSearchIndex::HasAll(int Entry, const std::vector<std::string> &Words,
                          std::size_t From) const {
    const std::size_t Begin = FStarts[static_cast<std::size_t>(Entry)];
    const std::size_t Size = FStarts[static_cast<std::size_t>(Entry) + 1] - Begin;
    for (std::size_t I = From; I < Words.size(); ++I)
        if (!Contains(FText.data() + Begin, Size, Words[I]))
            return false;
    return true;
}

std::vector<int> TSearchIndex::Find(const QString &Query, const std::vector<int> *Within) const {
    std::vector<std::string> Words = Utf8Words(Query);
    std::vector<int> Hits;
    if (Words.empty())
        return Hits;
    // Each listed entry is tested against all words in Within's order, so hits keep that order.
    if (Within) {
        for (int Entry : *Within)
            if (HasAll(Entry, Words, 0))
                Hits.push_back(Entry);
        return Hits;
    }
    // One pass through the whole text for the longest word (the fewest hits); each record it
    // hits is then checked for the other words and skipped past.
    std::stable_sort(Words.begin(), Words.end(), [](const std::string &A, const std::string &B) {
        return A.size() > B.size();
    });
    const std::string &Lead = Words.front();
    std::size_t From = 0;
    while (From < FText.size()) {
        const void *At = memmem(FText.data() + From, FText.size() - From, Lead.data(), Lead.size());
        if (!At)
            break;
        const auto Pos = static_cast<std::size_t>(static_cast<const char *>(At) - FText.data());
        // upper_bound finds the first start after Pos; the one before holds Pos. E.g. FStarts {0,
        // 40, 95}, Pos 60 gives entry 1.
        const auto Entry = static_cast<int>(std::upper_bound(FStarts.begin(), FStarts.end(), Pos) -
                                            FStarts.begin() - 1);
        // Word 0, the lead, is already known to occur, so checking starts at 1.
        if (HasAll(Entry, Words, 1))
            Hits.push_back(Entry);
        // Jumping to the next record's start reports each record once and in saved order, however
        // often the lead occurs in it.
        From = FStarts[static_cast<std::size_t>(Entry) + 1];
    }
    return Hits;
}
