#include "admin/BackupFixture.h"
#include "admin/BackupWriter.h"
#include "core/MyAnonymousProcedure.h"
#include "platform/ui/SaveFileDialog.h"
#include "support/FileHash.h"
#include "support/MessageRecorder.h"

#include <QFile>
#include <QWidget>

namespace {

class ManualBackupDialogTest : public BackupFixture {
protected:
    // The manual backup with the name the operator chose in its save dialog, under its only filter; the
    // messages it showed.
    QStringList backUpAs(const QString& typed) {
        kvxtest::MessageRecorder messages;
        TClt_DM1* old = Clt_DM1;
        Clt_DM1 = dm.get();
        const ui::SaveFileHandler previous = ui::setSaveFileHandler([typed](const ui::SaveFileRequest&) {
            return ui::SaveFileAnswer{typed, 1};
        });
        QWidget mainWindow;
        ManualBackup(&mainWindow);
        WaitForWorkers();
        ui::setSaveFileHandler(previous);
        Clt_DM1 = old;
        return messages.texts();
    }
};

// The operator types the name of one of the program's own files: nothing is written over it, the message
// says why, and no backup is logged as made.
TEST_F(ManualBackupDialogTest, TheProgramsOwnFilesAreRefusedWhateverTheCaseOfTheName) {
    const QString data = folder.dataFile();
    const QString dataName = QFileInfo(data).fileName();
    const struct {
        QString typed;
        QString kind;
    } cases[] = {
        {file(dataName), "数据文件"},           {file(dataName.toLower()), "数据文件"},
        {file(dataName.toUpper()), "数据文件"}, {file(dataName + "-wal"), "数据文件"},
        {file(GridCfgFileName()), "数据文件"},  {file("CONFIG.INI"), "配置文件"},
    };
    for (const auto& c : cases) {
        const QByteArray before = kvxtest::FileHash(data);
        const QStringList shown = backUpAs(c.typed);
        ASSERT_EQ(shown.size(), 1) << c.typed.toStdString() << shown.join('|').toStdString();
        EXPECT_TRUE(shown[0].contains(c.kind)) << shown[0].toStdString();
        EXPECT_FALSE(shown[0].contains("备份成功")) << shown[0].toStdString();
        EXPECT_EQ(kvxtest::FileHash(data), before) << c.typed.toStdString();
        EXPECT_TRUE(logRows().isEmpty()) << c.typed.toStdString();
    }
}

TEST_F(ManualBackupDialogTest, ANameWithoutExtensionGetsTheFiltersOwn) {
    EXPECT_EQ(backUpAs(file("我的备份")), QStringList{QStringLiteral("备份成功！")});
    EXPECT_TRUE(QFile::exists(file("我的备份.zip")));
    ASSERT_EQ(logRows().size(), 1);
    EXPECT_TRUE(logRows()[0].contains(file("我的备份.zip")));
}

} // namespace
