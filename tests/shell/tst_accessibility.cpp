// What a screen reader hears: every control of the window and its dialogs has a Russian
// name (and a description where its picture alone says what it does), never an internal
// name. Read through Qt's accessibility interfaces, as the AT-SPI bridge reads them
// (scripts/accessibility.sh checks the running program over AT-SPI itself).
#include "editing/widgets/gen_pas.h"
#include "shell/about.h"
#include "shell/kmsg.h"
#include "shell/settings_dlg.h"
#include "shell_helpers.h"
#include <QAccessible>
#include <QRegularExpression>
#include <QTest>

namespace {
// The roles a user reaches and operates.
bool IsControl(QAccessible::Role Role) {
    switch (Role) {
    case QAccessible::PushButton:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::SpinBox:
    case QAccessible::EditableText:
    case QAccessible::List:
    case QAccessible::Tree:
    case QAccessible::ProgressBar:
        return true;
    default:
        return false;
    }
}

// The controls of Root without a fit name, each as "role: name (object)".
QStringList Unnamed(QAccessibleInterface *Root) {
    static const QRegularExpression Internal(QStringLiteral("^[a-z]+[A-Z]"));
    static const QRegularExpression Russian(QStringLiteral("[а-яА-ЯёЁ]"));
    QStringList Faults;
    QList<QAccessibleInterface *> Pending{Root};
    while (!Pending.isEmpty()) {
        QAccessibleInterface *Node = Pending.takeFirst();
        if (!Node || Node->state().invisible)
            continue;
        for (int I = 0; I < Node->childCount(); ++I)
            Pending << Node->child(I);
        if (!IsControl(Node->role()))
            continue;
        const QString Name = Node->text(QAccessible::Name);
        const bool Fit =
            Name == QLatin1String("OK") || (Name.contains(Russian) && !Name.contains(Internal));
        // A button that shows only a picture needs words for what it does.
        const bool PictureOnly =
            Node->role() == QAccessible::PushButton && Node->object()->inherits("QToolButton");
        if (!Fit || (PictureOnly && Node->text(QAccessible::Description).isEmpty()))
            Faults << QStringLiteral("%1: '%2' (%3)")
                          .arg(int(Node->role()))
                          .arg(Name, Node->object() ? Node->object()->objectName() : QString());
    }
    return Faults;
}

QStringList UnnamedIn(QWidget *Window) {
    Window->show();
    return Unnamed(QAccessible::queryAccessibleInterface(Window));
}
} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { IsolateSettings(); }

    // The window as a newcomer finds it (the welcome view), with a file open and a record
    // in edit mode, and with the search open.
    void MainWindow() {
        TWindowFixture F;
        const QString File = F.Path(QStringLiteral("a.psw"));
        QCOMPARE(UnnamedIn(F.Window.get()).join(" / "), QString());
        F.CreateFile(File, QStringLiteral("abcd"));
        F.Window->Command(TCommandId::aClose)->Execute(); // a recent file to list
        QCOMPARE(UnnamedIn(F.Window.get()).join(" / "), QString());
        F.OpenFile(File, QStringLiteral("abcd"));
        F.Window->Tree()->setCurrentIndex(F.Window->Model().index(0, 0));
        F.Window->Command(TCommandId::aRecordAdd)->Execute();
        F.Window->Command(TCommandId::aRecordEdit)->Execute();
        QCOMPARE(UnnamedIn(F.Window.get()).join(" / "), QString());
        F.Window->Command(TCommandId::aRecordEditCancel)->Execute();
        F.Window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(F.Window.get()));
        QTest::keyClick(F.Window.get(), Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(UnnamedIn(F.Window.get()).join(" / "), QString());
    }

    void Dialogs() {
        TdlgGenPassword Generator;
        QCOMPARE(UnnamedIn(&Generator), QStringList());
        TAboutBox About(nullptr);
        QCOMPARE(UnnamedIn(&About), QStringList());
        TdlgSettings Settings(TOptions(), nullptr, 1);
        QCOMPARE(UnnamedIn(&Settings), QStringList());
        TQtUserDialogs Real;
        QCOMPARE(UnnamedIn(&Real.PasswordDlg()), QStringList());
    }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
