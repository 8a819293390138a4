// Finding records: what a query matches (letter case in both alphabets, ё as е, several
// words, link and comment, group names, never the password), the narrowing of a query that
// extends the last one, and the runner that answers off the model's thread.
#include "directory/directory_model.h"
#include "directory/directory_search.h"
#include "directory/search_runner.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

QModelIndex AddRecord(TDirectoryModel &M, const QModelIndex &Group, const QString &Title,
                      const QString &Link, const QString &Login, const QString &Password,
                      const QString &Comment) {
    auto R = std::make_unique<TPasswordRecord>();
    *R = {Title, Link, Login, Password, Comment};
    return M.AddRecord(Group, std::move(R));
}

// Почта{Яндекс Gmail} Банк{Сбербанк Онлайн} Работа{Сервер{db01}}
class DirectorySearch : public ::testing::Test {
protected:
    void SetUp() override {
        const QModelIndex Mail = M.AddGroup({}, "Почта");
        AddRecord(M, Mail, "Яндекс", "https://mail.example.ru", "ivan", "Secret42",
                  "Основной ящик");
        AddRecord(M, Mail, "Gmail", "http://", "Ivan.Petrov@gmail.com", "pass", "");
        AddRecord(M, M.AddGroup({}, "Банк"), "Сбербанк Онлайн", "", "ёжик", "zzzz", "Карта Visa");
        const QModelIndex Server = M.AddGroup(M.AddGroup({}, "Работа"), "Сервер");
        AddRecord(M, Server, "db01", "ssh://db01.corp", "root", "", "Ёлка\nна Новый год");
    }

    QStringList Found(const TSearchIndex &Index, const QString &Query,
                      const std::vector<int> *Within = nullptr) const {
        QStringList Shown;
        for (int Entry : Index.Find(Query, Within))
            Shown << Index.Display(Entry);
        return Shown;
    }

    TDirectoryModel M;
};

} // namespace

TEST_F(DirectorySearch, QueriesMatchTheFourTextsAndGroupNames) {
    const TSearchIndex Index(TSearchSnapshot::Take(M.Root()));
    ASSERT_EQ(Index.Count(), 4);
    const QString Yandex = "Почта / Яндекс", Gmail = "Почта / Gmail";
    const QString Bank = "Банк / Сбербанк Онлайн", Db = "Работа / Сервер / db01";
    const struct {
        const char *Query;
        QStringList Expected;
    } Cases[] = {
        {"", {}},
        {"   ", {}},
        {"gmail", {Gmail}},               // title and login
        {"GMAIL", {Gmail}},               // Latin letter case
        {"ЯНДЕКС", {Yandex}},             // Cyrillic letter case
        {"ежик", {Bank}},                 // ё in the login as е
        {"ЁЛКА", {Db}},                   // Ё in the query and the comment
        {"mail.example", {Yandex}},       // link
        {"visa", {Bank}},                 // comment
        {"основной ящик", {Yandex}},      // several words
        {"  ящик   основной ", {Yandex}}, // in any order, blanks around
        {"ivan", {Yandex, Gmail}},        // saved order
        {"ivan gmail", {Gmail}},          // every word must occur
        {"secret42", {}},                 // never the password
        {"zzzz", {}},                     //
        {"почта", {Yandex, Gmail}},       // a group's name shows its records
        {"работа", {Db}},                 // ... and so does an outer group's
        {"сервер root", {Db}},            // a group's name and a field together
        {"ivan банк", {}},                // words of two different records
        {"ruivan", {}},                   // no word runs across two fields
        {"новый год", {Db}},              // a multi-line comment
        {"db01", {Db}},                   //
        {"нет такого", {}},               //
    };
    for (const auto &C : Cases)
        EXPECT_EQ(Found(Index, QString::fromUtf8(C.Query)), C.Expected) << C.Query;
}

TEST_F(DirectorySearch, ANarrowingQueryLooksOnlyAtTheLastResults) {
    const struct {
        const char *Previous, *Query;
        bool Narrows;
    } Cases[] = {
        {"iv", "ivan", true},     {"ivan", "iv", false},     {"a b", "ab", true},
        {"ivan", "ivan g", true}, {"", "ivan", false},       {"Ё", "ель", true},
        {"gm", "ivan", false},    {"ivan g", "ivan", false},
    };
    const TSearchIndex Index(TSearchSnapshot::Take(M.Root()));
    for (const auto &C : Cases) {
        const QString Previous = QString::fromUtf8(C.Previous), Query = QString::fromUtf8(C.Query);
        EXPECT_EQ(NarrowsSearch(Previous, Query), C.Narrows) << C.Previous << " → " << C.Query;
        if (!C.Narrows)
            continue;
        const std::vector<int> Before = Index.Find(Previous);
        EXPECT_EQ(Found(Index, Query, &Before), Found(Index, Query)) << C.Query;
    }
}

TEST_F(DirectorySearch, TheIndexKeepsItsSnapshotWhileTheDirectoryChanges) {
    const TSearchIndex Index(TSearchSnapshot::Take(M.Root()));
    M.SetNodeText(M.index(0, 0), "Архив");
    M.Record(M.index(0, 0, M.index(0, 0)))->Title = "Другое";
    EXPECT_EQ(Found(Index, "яндекс"), QStringList{"Почта / Яндекс"});
    EXPECT_EQ(Index.Node(0), M.Node(M.index(0, 0, M.index(0, 0))));
    const TSearchIndex Fresh(TSearchSnapshot::Take(M.Root()));
    EXPECT_EQ(Found(Fresh, "архив друг"), QStringList{"Архив / Другое"});
}

// The runner answers on its worker thread: queries typed while one runs fold into the latest,
// and no answer from a snapshot that a newer one replaced ever arrives.
TEST_F(DirectorySearch, TheRunnerReportsOnlyTheLatestQueryOnTheLatestSnapshot) {
    char Name[] = "test";
    char *Arguments[] = {Name, nullptr};
    int Count = 1;
    QCoreApplication App(Count, Arguments);
    TSearchRunner Runner;
    QStringList Reported;
    QObject::connect(&Runner, &TSearchRunner::Found,
                     [&](const std::shared_ptr<const TSearchIndex> &Index, const QString &Query,
                         const std::vector<int> &Hits) {
                         QStringList Shown;
                         for (int Entry : Hits)
                             Shown << Index->Display(Entry);
                         Reported << Query + "=" + Shown.join(',');
                     });
    // Until Expected answers came (however slow the machine, up to 20 s), then a while
    // longer for any answer that should not come.
    const auto Settle = [&](qsizetype Expected) {
        QElapsedTimer Waited;
        Waited.start();
        while (Reported.size() < Expected && Waited.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        const qint64 Until = Waited.elapsed() + 300;
        while (Waited.elapsed() < Until)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    };

    Runner.SetSnapshot(TSearchSnapshot::Take(M.Root()));
    for (const char *Typed : {"i", "iv", "iva", "ivan", "ivan g"})
        Runner.Find(Typed);
    Settle(1);
    EXPECT_EQ(Reported, QStringList{"ivan g=Почта / Gmail"});

    Reported.clear();
    Runner.Find("почта");
    M.SetNodeText(M.index(0, 0), "Архив");
    Runner.SetSnapshot(TSearchSnapshot::Take(M.Root()));
    Settle(1);
    EXPECT_EQ(Reported, QStringList{"почта="});
    Runner.Find("архив gmail");
    Settle(2);
    EXPECT_EQ(Reported, QStringList({"почта=", "архив gmail=Архив / Gmail"}));

    Reported.clear();
    Runner.Find("db01");
    Runner.Reset(); // the directory closes: nothing more comes
    Settle(0);
    EXPECT_TRUE(Reported.isEmpty());
}

// A record at every level of a deep chain: each path keeps its innermost levels only, so the
// snapshot of a hostile tree grows with its size, not with the square of its depth.
TEST(DirectorySearchDepth, PathsKeepTheirInnermostLevels) {
    TDirectoryModel Deep;
    QModelIndex Group;
    QStringList Names;
    for (int Level = 1; Level <= 100; ++Level) {
        Names << QStringLiteral("g%1").arg(Level);
        Group = Deep.AddGroup(Group, Names.last());
        AddRecord(Deep, Group, "r", "", "", "", "");
    }
    const TSearchSnapshot Snapshot = TSearchSnapshot::Take(Deep.Root());
    ASSERT_EQ(Snapshot.GroupPaths.size(), 100);
    EXPECT_EQ(Snapshot.GroupPaths[63], Names.mid(0, 64).join(" / "));
    EXPECT_EQ(Snapshot.GroupPaths[99], "… / " + Names.mid(36).join(" / "));
    EXPECT_EQ(Snapshot.GroupNames[99], Names.mid(36).join('\n'));
}
