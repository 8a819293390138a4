// Export files: KeePassXC's CSV layout, and files that only their owner can read.
#include "common_helpers.h"
#include "container/errors.h"
#include "exchange/export.h"
#include "exchange_helpers.h"
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

TEST(Export, CsvInKeePassXcColumnsWithGroupPaths) {
    TDirectoryModel Model;
    const QModelIndex Bank = Model.AddGroup({}, QStringLiteral("Банк"));
    const QModelIndex Cards = Model.AddGroup(Bank, QStringLiteral("Карты"));
    auto Record = std::make_unique<TPasswordRecord>();
    Record->Title = QStringLiteral("Visa");
    Record->Login = QStringLiteral("ivan");
    Record->Password = QStringLiteral("a,\"b\"");
    Record->Comment = QStringLiteral("1\n2");
    Model.AddRecord(Cards, std::move(Record));
    Model.AddGroup({}, QStringLiteral("Empty"));
    EXPECT_EQ(QString::fromUtf8(WriteKeePassCsv(Model.Root())),
              QStringLiteral("\"Group\",\"Title\",\"Username\",\"Password\",\"URL\",\"Notes\"\n"
                             "\"Root/Банк/Карты\",\"Visa\",\"ivan\",\"a,\"\"b\"\"\",\"http://\","
                             "\"1\n2\"\n"));
    // and it reads back as KeePassXC's own layout
    EXPECT_EQ(Describe(*CsvSource(WriteKeePassCsv(Model.Root())).Root),
              (QStringList{"Банк/", "Банк/Карты/", "Банк/Карты/Visa|http://|ivan|a,\"b\"|1\\n2"}));
}

TEST(Export, FilesAreOwnerOnlyWhateverTheUmaskOrTheOldMode) {
    QTemporaryDir Dir;
    const QString Fresh = Dir.filePath(QStringLiteral("new.csv"));
    const QString Old = Dir.filePath(QStringLiteral("old.csv"));
    QFile Existing(Old);
    ASSERT_TRUE(Existing.open(QIODevice::WriteOnly));
    Existing.close();
    ASSERT_EQ(chmod(Old.toLocal8Bit().constData(), 0644), 0);
    // umask(0) means the result cannot come from the process mask. A fresh file must still be
    // 0600, and the existing file, first made 0644, must be narrowed to 0600 as well. The old mask
    // is put back before any assertion can return early.
    const mode_t Umask = umask(0);
    WriteExportFile(Fresh, "secret");
    WriteExportFile(Old, "secret");
    umask(Umask);
    for (const QString &Path : {Fresh, Old}) {
        struct stat Info {};
        ASSERT_EQ(stat(Path.toLocal8Bit().constData(), &Info), 0);
        EXPECT_EQ(Info.st_mode & 0777, 0600u) << Path.toStdString();
        EXPECT_EQ(FileBytes(Path), "secret");
    }
    // A missing parent folder is not created; the write raises EInOutError instead.
    EXPECT_THROW(WriteExportFile(Dir.filePath(QStringLiteral("no/such/folder.csv")), "x"),
                 EInOutError);
}
