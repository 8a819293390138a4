// Import and export in the window: the preview before anything changes, one save for the whole
// import, the column mapping of an unknown CSV header, a merge of another file, a new file
// made for an import when none is open, and owner-only export files.
#include "editing/widgets/exchange_commands.h"
#include "editing/widgets/exchange_dialogs_qt.h"
#include "editing/widgets/tree_selection.h"
#include "shell_helpers.h"
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTableWidget>
#include <QTest>

namespace {

// Answers the exchange dialogs from fields each test sets beforehand and logs in Asked the order
// in which the window called them, so a test can check which questions an action raised and in
// what order.
class TScriptedExchange : public IExchangeDialogs {
public:
    QStringList Files; // then Cancel
    // Left empty, MapColumns answers nullopt and the mapping counts as cancelled; set it to one
    // role per header column to accept the mapping.
    std::optional<std::vector<TColumnRole>> Roles;
    bool Confirm = true;
    std::optional<TExportChoice> Target;

    QStringList Asked;                   // "File", "Map", "Preview", "Done", "Export"
    std::optional<TImportPreview> Shown; // the last preview
    // The fields of the first row of the table last handed to MapColumns, which lets a test check
    // how the header was split.
    QStringList MappedHeader;
    QString Report;

    std::optional<QString> ImportFileName() override {
        Asked << "File";
        // Once every queued name is taken, the answer is nullopt, as Cancel in a file dialog would
        // give.
        if (Files.isEmpty())
            return std::nullopt;
        return Files.takeFirst();
    }
    std::optional<std::vector<TColumnRole>> MapColumns(const TCsvTable &Table) override {
        Asked << "Map";
        // The first row is treated as the header, so the table given here is expected to have at
        // least one row.
        MappedHeader = Table.Rows.front().Fields;
        return Roles;
    }
    bool ConfirmImport(const TImportPreview &Preview) override {
        Asked << "Preview";
        // The preview is copied, so the test can still read it after the import has finished or
        // been declined.
        Shown = Preview;
        return Confirm;
    }
    void ImportDone(const QString &Text) override {
        Asked << "Done";
        Report = Text;
    }
    // The suggested name is ignored; the answer is whatever Target holds, and nullopt means the
    // export is cancelled.
    std::optional<TExportChoice> ExportTarget(const QString &) override {
        Asked << "Export";
        return Target;
    }
};

// A window fixture with the scripted exchange installed and every run of the Save command counted,
// so a test can tell how many saves one import caused.
struct TExchangeFixture : TWindowFixture {
    TScriptedExchange Exchange;
    int Saves = 0;
    TExchangeFixture() {
        // Installed in the constructor, before any command runs, so Import and Export reach the
        // script rather than real dialogs.
        Window->Exchange().SetDialogs(Exchange);
        TCommand *Save = Window->Command(TCommandId::aSave);
        // The original handler is captured by value and still called after the count, so saving
        // works as before while Saves records each run.
        Save->OnExecute = [this, Real = Save->OnExecute] {
            ++Saves;
            Real();
        };
    }
    // A new file whose first group's name is accepted as New left it (its save done).
    void NewFile(const QString &File) {
        CreateFile(File, QStringLiteral("abcd"));
        Window->Tree()->setCurrentIndex({}); // commits the name New left open for editing
        // Zeroed after New's own save, so later counts cover only what the test does next.
        Saves = 0;
    }
    // Writes the bytes into the fixture's folder and returns the full path; if the file cannot be
    // opened, qFatal ends the whole test run.
    QString Write(const QString &Name, const QByteArray &Bytes) {
        QFile File(Path(Name));
        if (!File.open(QIODevice::WriteOnly))
            qFatal("cannot write a fixture");
        File.write(Bytes);
        return File.fileName();
    }
    void Import(const QString &Source) {
        // The name goes to the back of the queue and ImportFileName takes from the front, so this
        // source is the one the command receives.
        Exchange.Files.push_back(Source);
        Window->Command(TCommandId::aImport)->Execute();
    }
};

// A header the importer recognises as Bitwarden, so no mapping is asked, followed by two logins:
// one in the folder Почта and one with no folder.
const QByteArray Bitwarden = "folder,favorite,type,name,notes,fields,reprompt,login_uri,"
                             "login_username,login_password,login_totp\n"
                             "Почта,,login,Yandex,,,0,https://ya.ru,ivan,p1,\n"
                             ",,login,GitHub,,,0,https://github.com,octo,p2,\n";

} // namespace

class TestExchange : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls initTestCase once before the first test slot, so every test below runs after
    // IsolateSettings.
    void initTestCase() { IsolateSettings(); }

    // The preview comes first; the whole import is one save; the file holds it.
    void ImportsAfterThePreviewWithOneSave() {
        TExchangeFixture F;
        const QString File = F.Path(QStringLiteral("f.psw"));
        F.NewFile(File);
        const QString Source = F.Write(QStringLiteral("bitwarden.csv"), Bitwarden);

        // The preview is declined first: Asked shows no Map, because the header is known, and no
        // Done, and the file is neither saved nor changed.
        F.Exchange.Confirm = false;
        const QByteArray Before = FileBytes(File);
        F.Import(Source);
        QCOMPARE(F.Exchange.Asked, QStringList({"File", "Preview"}));
        const TImportPreview &P = *F.Exchange.Shown;
        QCOMPARE(P.FormatName, QStringLiteral("CSV (Bitwarden)"));
        // The destination group takes its name from the source file's base name, bitwarden.csv
        // giving «bitwarden».
        QCOMPARE(P.Destination, QStringLiteral("в новую группу «bitwarden»"));
        QCOMPARE(P.Records, 2);
        // The preview counts the single folder in the source; the report below counts two groups
        // added, that folder plus the new «bitwarden» group that holds everything.
        QCOMPARE(P.Groups, 1);
        // Each line is path — login — URL, with the folder prefixed by a slash; the order differs
        // from the source rows, with GitHub first.
        QCOMPARE(P.FirstRecords, QStringList({"GitHub — octo — https://github.com",
                                              "Почта/Yandex — ivan — https://ya.ru"}));
        QCOMPARE(F.Saves, 0);
        QCOMPARE(FileBytes(File), Before);

        F.Exchange.Confirm = true;
        F.Import(Source);
        // Two records and two groups are added with a single run of Save.
        QCOMPARE(F.Saves, 1);
        QCOMPARE(F.Exchange.Report,
                 QStringLiteral("Формат: CSV (Bitwarden). Добавлено записей: 2, групп: 2."));
        // The import group is added after the «Новая группа» that New created.
        QCOMPARE(F.TopLevel(), QStringList({"Новая группа", "bitwarden"}));
        QCOMPARE(SelectedNode(F.Window->Tree()).data().toString(), QStringLiteral("bitwarden"));
        // Reading the file back from disk shows that the one save wrote the imported group.
        QCOMPARE(ReopenedTopLevel(File, QStringLiteral("abcd")),
                 QStringList({"Новая группа", "bitwarden"}));
        F.Import(Source); // again: its own group beside the first
        // A second import of the same source gets a numbered name instead of merging into the
        // first group.
        QCOMPARE(F.TopLevel(), QStringList({"Новая группа", "bitwarden", "bitwarden (2)"}));
    }

    void AnUnknownHeaderIsMappedAndBadSourcesChangeNothing() {
        TExchangeFixture F;
        const QString File = F.Path(QStringLiteral("f.psw"));
        F.NewFile(File);
        const QByteArray Before = FileBytes(File);
        // A quote opened in the second line and never closed ends the import with an error that
        // names the line and states that nothing was changed.
        F.Import(F.Write(QStringLiteral("quote.csv"), "name,url,username,password\n\"x,,,\n"));
        QCOMPARE(F.Dialogs.Errors,
                 QStringList({"Импорт|Строка 2: кавычка открыта и не закрыта до конца "
                              "файла\n\nНичего не изменено."}));
        // A semicolon-separated file with an unknown header, so the window asks for the column
        // mapping.
        const QString Mine = F.Write(QStringLiteral("mine.csv"), "Сайт;Пароль\nya.ru;p\n");
        F.Import(Mine); // the mapping cancelled
        // The header passed to the mapping is split on the semicolon into its two fields.
        QCOMPARE(F.Exchange.MappedHeader, QStringList({"Сайт", "Пароль"}));
        QCOMPARE(F.Saves, 0);
        QCOMPARE(FileBytes(File), Before);

        // One role for each column: Сайт becomes the title and Пароль the password.
        F.Exchange.Roles = std::vector<TColumnRole>{TColumnRole::Title, TColumnRole::Password};
        F.Import(Mine);
        QCOMPARE(F.Saves, 1);
        // The record sits under a group named after the source file, with the title taken from the
        // column mapped as Title.
        const QModelIndex Record = FindPath(F.Window->Model(), QStringLiteral("mine/ya.ru"));
        QVERIFY(Record.isValid());
        QCOMPARE(F.Window->Model().Record(Record)->Password, QStringLiteral("p"));
    }

    // With no file open, the import first makes one (New's questions) that holds only it.
    void WithoutAFileTheImportMakesOne() {
        TExchangeFixture F;
        const QString File = F.Path(QStringLiteral("new.psw"));
        // New's three steps are answered: its confirmation, the save location, then the password
        // and its confirmation.
        F.Dialogs.Confirms.push_back(true);
        F.Dialogs.SaveNames.push_back(File);
        F.Dialogs.Passwords = {QStringLiteral("abcd"), QStringLiteral("abcd")};
        F.Import(F.Write(QStringLiteral("chrome.csv"), "name,url,username,password\n"
                                                       "a,https://a.ru,u,p\n"));
        // Every scripted answer was used up, so the import really went through New's questions.
        QVERIFY(F.Dialogs.AllAnswered());
        QVERIFY(F.Session().FileOpen());
        // Making the file and importing into it together run the Save command once.
        QCOMPARE(F.Saves, 1);
        // Unlike a plain New, which leaves «Новая группа», the file holds only the imported group.
        QCOMPARE(ReopenedTopLevel(File, QStringLiteral("abcd")), QStringList({"chrome"}));
    }

    void AConflictCopyMergesIntoTheOpenFile() {
        TExchangeFixture F;
        const QString File = F.Path(QStringLiteral("f.psw"));
        const QString Copy = F.Path(QStringLiteral("copy.psw"));
        {
            // Built in its own scope, so this model is gone before the window opens the file; the
            // same tree is saved twice, first to File with password "old", then to Copy under its
            // own master password with Box's password set to "new".
            TDirectoryModel Model;
            const QModelIndex Mail = Model.AddGroup({}, QStringLiteral("Mail"));
            auto Record = std::make_unique<TPasswordRecord>();
            Record->Title = QStringLiteral("Box");
            Record->Password = QStringLiteral("old");
            Model.AddRecord(Mail, std::move(Record));
            SaveDirectory(File, QStringLiteral("abcd"), Model, {});
            Model.Record(Model.index(0, 0, Mail))->Password = QStringLiteral("new");
            SaveDirectory(Copy, QStringLiteral("copy"), Model, {});
        }
        F.OpenFile(File, QStringLiteral("abcd"));
        const QByteArray Before = FileBytes(File);
        // A wrong password for the merged file reports an error naming that file, and the open
        // file stays byte for byte the same.
        F.Dialogs.Passwords.push_back(QStringLiteral("wrong"));
        F.Import(Copy);
        QCOMPARE(
            F.Dialogs.Errors.last(),
            QStringLiteral("Ошибка!|Неверный пароль файла %1!\n\nНичего не изменено.").arg(Copy));
        QCOMPARE(FileBytes(File), Before);

        F.Dialogs.Passwords.push_back(QStringLiteral("copy"));
        F.Import(Copy);
        // The password prompt names the file being merged, not the open one.
        QCOMPARE(F.Dialogs.Asked(QStringLiteral("Password")).last(),
                 QStringLiteral("Введите пароль файла %1:").arg(Copy));
        // Mail already exists, so no group is added; Box differs from the open file's Box in its
        // password, so it is added under a new name and counted as such.
        QCOMPARE(F.Exchange.Report,
                 QStringLiteral("Формат: файл Keyfold. Добавлено записей: 1, групп: 0. Записей с "
                                "другими полями под новым названием: 1."));
        // Loading from disk, not from the window, proves that the merge was saved.
        const TLoaded Merged = LoadFile(File, QStringLiteral("abcd"));
        const TDirNode *Second = FindNode(Merged.Model->Root(), {"Mail", "Box (2)"});
        // The copy's version of Box arrives as «Box (2)» carrying its password, while the original
        // Box keeps "old".
        QVERIFY(Second && Second->Record->Password == QStringLiteral("new"));
        QCOMPARE(FindNode(Merged.Model->Root(), {"Mail", "Box"})->Record->Password,
                 QStringLiteral("old"));
    }

    void ExportWritesAnOwnerOnlyFileButNeverThePasswordFile() {
        TExchangeFixture F;
        // With no file open there is nothing to export, so the command is disabled.
        QVERIFY(!F.Window->Command(TCommandId::aExport)->isEnabled());
        const QString File = F.Path(QStringLiteral("f.psw"));
        F.CreateFile(File, QStringLiteral("abcd"));
        QVERIFY(F.Window->Command(TCommandId::aExport)->isEnabled());
        const QString Out = F.Path(QStringLiteral("out.csv"));
        F.Exchange.Target = TExportChoice{TExportFormat::Csv, Out};
        F.Window->Command(TCommandId::aExport)->Execute();
        // Masking with 0x0777 keeps QFile's user, group and other flags and drops the owner flags,
        // so equality means only the user may read and write and group and others get nothing.
        QCOMPARE(QFileInfo(Out).permissions() & 0x0777, QFile::ReadUser | QFile::WriteUser);
        // The new file has only an empty group, so the CSV holds just the header, with every field
        // quoted.
        QCOMPARE(FileBytes(Out),
                 QByteArray("\"Group\",\"Title\",\"Username\",\"Password\",\"URL\",\"Notes\"\n"));
        QVERIFY(F.Window->StatusText().contains(Out));

        const QByteArray Before = FileBytes(File);
        // Choosing the open password file itself as the target is refused with an error, and the
        // file is left unchanged.
        F.Exchange.Target = TExportChoice{TExportFormat::KeePassXml, File};
        F.Window->Command(TCommandId::aExport)->Execute();
        QCOMPARE(F.Dialogs.Errors.last(),
                 QStringLiteral("Экспорт|Выгрузка не может заменить сам файл паролей. Выберите "
                                "другое имя."));
        QCOMPARE(FileBytes(File), Before);
    }

    // The real dialogs: the mapping guesses each column from its header; the export warns.
    void TheDialogsGuessAndWarn() {
        TCsvTable Table;
        // A header that no known format matches, followed by one data row.
        Table.Rows = {{1, {"Сайт", "Логин пользователя", "PASSWORD", "Прочее"}},
                      {2, {"a", "b", "c", "d"}}};
        TColumnMapDlg Map(Table);
        // Each column's role is guessed from its header text: Сайт to Link, the login header to
        // Login, the upper-case PASSWORD to Password, and an unmatched Прочее to Skip.
        QCOMPARE(Map.Roles(), (std::vector<TColumnRole>{TColumnRole::Link, TColumnRole::Login,
                                                        TColumnRole::Password, TColumnRole::Skip}));
        // Each role box stores the role as an int in its item data, so findData finds the entry
        // for Extra.
        Map.RoleBox(3)->setCurrentIndex(Map.RoleBox(3)->findData(int(TColumnRole::Extra)));
        QCOMPARE(Map.Roles().back(), TColumnRole::Extra);
        // The grid shows the header row as well, so the first data value is in row 1.
        QCOMPARE(Map.Grid()->item(1, 0)->text(), QStringLiteral("a"));

        TExportDlg Export;
        QCOMPARE(Export.Format(), TExportFormat::Csv);
        // The warning label is looked up by object name and has to mention that all passwords are
        // written in plain text.
        QVERIFY(Export.findChild<QLabel *>(QStringLiteral("lbWarning"))
                    ->text()
                    .contains(QStringLiteral("все пароли в открытом виде")));
    }
};

QTEST_MAIN(TestExchange)
#include "tst_exchange.moc"
