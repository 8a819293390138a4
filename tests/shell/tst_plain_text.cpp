// Text that comes from a file (titles, names, paths) is shown as the text it is, never as
// markup, in every place of the real window that shows it.
#include "editing/widgets/tree_search.h"
#include "editing/widgets/tree_selection.h"
#include "shell/kmsg.h"
#include "shell_helpers.h"
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

namespace {
// The title holds tags, an escaped entity and a newline; any rich-text rendering would drop the
// tags and turn &lt; into "<", so contains(Title) would fail.
const QString Title = QStringLiteral("<b>Жирное</b> &lt; имя\nвторая строка");

// What a place shows and how it takes it.
struct TShown {
    QString Text;
    // AutoText is the default, so a place that returns a bare TShown (a search that found nothing)
    // fails the PlainText check.
    Qt::TextFormat Format = Qt::AutoText;
};

// The real message boxes; the rest answered from the script.
class TRealBoxes : public TScriptedDialogs {
public:
    // The four message-box calls go to real Qt boxes, so their widgets can be inspected; file
    // names and passwords still come from the scripted queues.
    bool ConfirmBox(const QString &Caption, const QString &Text) override {
        return Real.ConfirmBox(Caption, Text);
    }
    std::optional<bool> AskYesNo(const QString &Caption, const QString &Text) override {
        return Real.AskYesNo(Caption, Text);
    }
    void ErrorBox(const QString &Caption, const QString &Text) override {
        Real.ErrorBox(Caption, Text);
    }
    void ExceptionBox(const QString &Message) override { Real.ExceptionBox(Message); }
    TQtUserDialogs Real;
};

// The text and format of the first message box that Ask brings up; the box is answered No
// (or OK).
TShown BoxShown(const std::function<void()> &Ask) {
    // The timer fires inside the box's modal loop, because Ask does not return until the box is
    // answered.
    TShown Shown;
    QTimer Poll;
    QObject::connect(&Poll, &QTimer::timeout, [&] {
        auto *Box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!Box)
            return;
        // Text and format are read before the click, while the box still exists.
        Shown = {Box->text(), Box->textFormat()};
        // No is preferred so the delete question is declined and the record survives for the later
        // places; boxes with no No button get OK.
        QAbstractButton *Answer = Box->button(QMessageBox::No);
        (Answer ? Answer : Box->button(QMessageBox::Ok))->click();
    });
    Poll.start(10);
    Ask();
    // If no box appeared, Shown keeps its defaults and fails the format check.
    return Shown;
}

// What a reader sees of a tooltip: its markup rendered, line breaks as line breaks.
QString RenderedTip(const QString &Tip) {
    // Text that Qt would not take for markup is shown as it is, so it is returned unchanged.
    if (!Qt::mightBeRichText(Tip))
        return Tip;
    QTextDocument Document;
    Document.setHtml(Tip);
    // A <br> comes back from toPlainText as QChar::LineSeparator; turning it into '\n' lets the
    // title's own newline compare equal to Title.
    return Document.toPlainText().replace(QChar::LineSeparator, QLatin1Char('\n'));
}
} // namespace

class TestPlainText : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { IsolateSettings(); }

    void TextFromAFileIsNeverMarkup() {
        QTemporaryDir Folder;
        // The file name carries markup too, so the places that show the path are tested the same
        // way.
        const QString File = Folder.filePath(QStringLiteral("<b>x &lt;<i>.psw"));
        {
            TDirectoryModel Model;
            const QModelIndex Group = Model.AddGroup({}, QStringLiteral("Группа"));
            auto Record = std::make_unique<TPasswordRecord>();
            *Record = {Title, "http://", "", "", ""};
            Model.AddRecord(Group, std::move(Record));
            // The model is saved and dropped in this scope, so the window reads the record only
            // from the file.
            SaveDirectory(File, NewSealKey("abcd", 1), Model,
                          TWindowGeometry{10, 10, 350, 438, 150});
        }
        auto Dialogs = std::make_unique<TRealBoxes>();
        TfrmKeyfold Window(*Dialogs);
        Window.FStartPending = false;
        // The open dialog answers with File, and the password prompt with the key the file was
        // sealed with.
        Dialogs->OpenNames.push_back(File);
        Dialogs->Passwords.push_back(QStringLiteral("abcd"));
        Window.Command(TCommandId::aOpen)->Execute();
        QVERIFY(Window.Session().FileOpen());
        QVERIFY(ShowActive(&Window));
        TDirectoryModel &Model = Window.Model();
        const QModelIndex Record = Model.index(0, 0, Model.index(0, 0));
        QCOMPARE(Record.data().toString(), Title);

        const auto *Status = Window.findChild<QLabel *>(QStringLiteral("pnlStatus"));
        TTreeSearch &Search = Window.Search();
        // The places run in this order; the delete question comes before the search so that its No
        // leaves the record to be found.
        const std::pair<const char *, std::function<TShown()>> Places[] = {
            {"status line",
             [&] {
                 return TShown{Status->text(), Status->textFormat()};
             }},
            {"delete question",
             [&] {
                 // The record must be selected so that delete asks about it.
                 SelectNode(Window.Tree(), Record);
                 return BoxShown([&] { Window.Command(TCommandId::aRecordDelete)->Execute(); });
             }},
            {"error box",
             [&] { return BoxShown([&] { Dialogs->ErrorBox("Ошибка!", "Файл " + File); }); }},
            {"exception box",
             [&] {
                 return BoxShown([&] {
                     // RunGuarded sends the thrown error to ExceptionBox, whose message includes
                     // the path.
                     RunGuarded(
                         [&] { throw EInOutError(("Cannot write file " + File).toStdString()); });
                 });
             }},
            {"search result tooltip",
             [&] {
                 Window.findChild<QAction *>(QStringLiteral("aFind"))->trigger();
                 Search.Field()->setText(QStringLiteral("Жирное"));
                 QListView *List = Search.Results();
                 // If no result appears before qWaitFor times out, the default TShown fails the
                 // format check.
                 if (!QTest::qWaitFor([&] { return List->model()->rowCount() > 0; }))
                     return TShown{};
                 const QModelIndex Row = List->model()->index(0, 0);
                 const QString Tip = Row.data(Qt::ToolTipRole).toString();
                 // The tip is judged as rendered, so it contains Title only if the markup and the
                 // newline were escaped and converted.
                 return TShown{RenderedTip(Tip), Qt::PlainText};
             }},
            {"password prompt",
             [&] {
                 TQtUserDialogs Real;
                 TPasswordDlg &Dlg = Real.PasswordDlg();
                 // The zero-delay shot rejects the dialog once its modal loop runs; Dlg belongs to
                 // Real, so Label1 can still be read after AskPassword returns.
                 QTimer::singleShot(0, &Dlg, [&] { Dlg.reject(); });
                 Real.AskPassword("Введите пароль для файла " + File + ":");
                 return TShown{Dlg.Label1->text(), Dlg.Label1->textFormat()};
             }},
        };
        for (const auto &[Place, Show] : Places) {
            const TShown Shown = Show();
            // Each place must show plain text and contain the title or the path verbatim.
            QVERIFY2(Shown.Format == Qt::PlainText, Place);
            QVERIFY2(Shown.Text.contains(Title) || Shown.Text.contains(File), Place);
        }
        QCOMPARE(Model.rowCount(Model.index(0, 0)), 1); // No kept the record
    }
};

QTEST_MAIN(TestPlainText)
#include "tst_plain_text.moc"
