// The questions around a master password: a new one asked twice with New's rules, the key of
// a typed one derived off the user-interface thread, and a costly file asked about first.
#include "common_helpers.h"
#include "container/kxml.h"
#include "directory/widgets/password_questions.h"
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

namespace {
// Counts the waits, and on which thread their work ran.
class TWaitingDialogs : public TScriptedDialogs {
public:
    void Wait(const QString &Text, const std::function<void()> &Work) override {
        Log << QStringLiteral("Wait|%1").arg(Text);
        TScriptedDialogs::Wait(Text, [&] {
            WorkThread = QThread::currentThread();
            Work();
        });
    }
    QThread *WorkThread = nullptr;
};

// A strong file whose header asks for Cost (its content never opens: only the header counts).
QString StrongFile(const QTemporaryDir &Dir, const TKdfCost &Cost) {
    kXMLWriter W;
    W.Text = std::string(40, 'x');
    W.Seal(TSealKey::Strong("pass", MinKdfCost));
    std::string Bytes = W.Text;
    for (int Byte = 0; Byte < 4; ++Byte)
        Bytes[std::size_t(7 + Byte)] = char((Cost.OpsLimit >> (8 * Byte)) & 0xFF);
    for (int Byte = 0; Byte < 8; ++Byte)
        Bytes[std::size_t(11 + Byte)] = char((Cost.MemLimit >> (8 * Byte)) & 0xFF);
    const QString Path = Dir.filePath(QStringLiteral("costly.psw"));
    QFile File(Path);
    File.open(QIODevice::WriteOnly);
    File.write(Bytes.data(), qint64(Bytes.size()));
    return Path;
}
} // namespace

class TestPasswordQuestions : public QObject {
    Q_OBJECT
private slots:
    // The work runs on a thread of its own while events go on being served, and its
    // exception comes back to the caller.
    void WorkRunsOffTheThreadThatWaits() {
        QThread *Worker = nullptr;
        bool TimerFired = false;
        QTimer::singleShot(0, [&] { TimerFired = true; });
        RunOffThread([&] {
            Worker = QThread::currentThread();
            QThread::msleep(50);
        });
        QVERIFY(Worker && Worker != QThread::currentThread());
        QVERIFY(TimerFired);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 RunOffThread([] { throw std::runtime_error("x"); }));
    }

    void NewPasswordRules() {
        const struct {
            QStringList Typed;
            int Format;
            QList<bool> Confirms;
            QString Error; // shown, or empty
            bool Accepted;
            int Questions; // Yes/No questions asked
        } Cases[] = {
            {{""}, 2, {}, "Ошибка!|Слишком короткий пароль!", false, 0},
            {{"abc"}, 1, {}, "Ошибка!|Слишком короткий пароль!", false, 0},
            {{"abcd", "abcD"}, 1, {}, "Ошибка!|Введённые пароли не совпали!", false, 0},
            {{"abcd", "abcd"}, 1, {}, "", true, 0},
            {{QStringLiteral("пароль\u4e2d")}, 1, {}, "Ошибка!|Пароль содержит символы", false, 0},
            {{QStringLiteral("пароль\u4e2d"), QStringLiteral("пароль\u4e2d")}, 2, {}, "", true, 0},
            // Longer than the 16 characters a version-1 key holds: said once, Да goes on.
            {{"0123456789abcdefX", "0123456789abcdefX"}, 1, {true}, "", true, 1},
            {{"0123456789abcdefX", "0123456789abcdefX"}, 1, {false}, "", false, 1},
            {{"0123456789abcdefX", "0123456789abcdefX"}, 2, {}, "", true, 0},
            {{"0123456789abcdef", "0123456789abcdef"}, 1, {}, "", true, 0},
        };
        for (const auto &Case : Cases) {
            TScriptedDialogs Dialogs;
            for (const QString &Text : Case.Typed)
                Dialogs.Passwords.push_back(Text);
            for (bool Yes : Case.Confirms)
                Dialogs.Confirms.push_back(Yes);
            const std::optional<QString> Got =
                AskNewMasterPassword(Dialogs, QStringLiteral("Введите новый пароль:"), Case.Format);
            const QString What = Case.Typed.join('/') + QString::number(Case.Format);
            QVERIFY2(Got.has_value() == Case.Accepted, qPrintable(What));
            const QStringList Errors = Dialogs.Asked(QStringLiteral("Error"));
            QVERIFY2(Case.Error.isEmpty() ? Errors.isEmpty()
                                          : Errors.size() == 1 && Errors[0].startsWith(Case.Error),
                     qPrintable(What));
            QVERIFY2(Dialogs.Asked(QStringLiteral("Confirm")).size() == Case.Questions,
                     qPrintable(What));
            QVERIFY2(Dialogs.AllAnswered(), qPrintable(What));
        }
    }

    void CostlyHeadersAreAskedAboutFirst() {
        QVERIFY(!KdfCostAsksFirst(DefaultKdfCost));
        QVERIFY(!KdfCostAsksFirst({DefaultKdfCost.OpsLimit * 4, DefaultKdfCost.MemLimit}));
        QVERIFY(KdfCostAsksFirst({DefaultKdfCost.OpsLimit * 4 + 1, DefaultKdfCost.MemLimit}));
        QVERIFY(KdfCostAsksFirst({1, 1u << 30})); // little work, much memory
        QVERIFY(KdfCostAsksFirst({8, 1u << 30}));

        QTemporaryDir Dir;
        const QString File = StrongFile(Dir, {8, 1u << 30});
        TWaitingDialogs Dialogs;
        Dialogs.Confirms = {false};
        QCOMPARE(KeyForFile(Dialogs, File, QStringLiteral("pass")), std::nullopt);
        const QStringList Asked = Dialogs.Asked(QStringLiteral("Confirm"));
        QCOMPARE(Asked.size(), 1);
        QVERIFY2(Asked[0].contains(QStringLiteral("1024 МиБ")), qPrintable(Asked[0]));
        QVERIFY(Dialogs.Asked(QStringLiteral("Wait")).isEmpty()); // nothing derived

        // An ordinary file derives without a question, off this thread, with a wait shown.
        const QString Usual = StrongFile(Dir, MinKdfCost);
        TWaitingDialogs Quiet;
        const std::optional<TSealKey> Key = KeyForFile(Quiet, Usual, QStringLiteral("pass"));
        QVERIFY(Key && Key->Version() == 2);
        QCOMPARE(Quiet.Asked(QStringLiteral("Wait")).size(), 1);
        QVERIFY(Quiet.WorkThread && Quiet.WorkThread != QThread::currentThread());
        QVERIFY(Quiet.Asked(QStringLiteral("Confirm")).isEmpty());
    }
};

QTEST_MAIN(TestPasswordQuestions)
#include "tst_password_questions.moc"
