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

// A link that leads to one of the program's files not yet there (the data file's journal) is refused like
// the file: writing through it would make the journal.
TEST_F(ManualBackupDialogTest, ABrokenLinkToAProgramFileNotYetThereIsRefused) {
    const QString journal = folder.dataFile() + "-journal";
    ASSERT_FALSE(QFileInfo::exists(journal));
    const QString link = file("备份.zip");
    const QString hop = file("中转.zip");
    ASSERT_TRUE(QFile::link(journal, hop));
    ASSERT_TRUE(QFile::link(hop, link));
    const QStringList shown = backUpAs(link);
    ASSERT_EQ(shown.size(), 1) << shown.join('|').toStdString();
    EXPECT_TRUE(shown[0].contains("数据文件")) << shown[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(journal));
    EXPECT_TRUE(logRows().isEmpty());
}

// A name typed without an extension gets the filter's in lower case: the file of that name that exists is
// the one the operator is asked about, and no second file with the extension in capitals is made beside it.
TEST_F(ManualBackupDialogTest, ANameWithoutExtensionGetsTheFiltersInLowerCaseAndTheExistingFileIsAskedAbout) {
    writeFile(file("goods.xlsx"), "the shop's list");
    for (const int filter : {0, 1}) {
        const ui::SaveFileHandler previous = ui::setSaveFileHandler([&](const ui::SaveFileRequest&) {
            return ui::SaveFileAnswer{file("goods"), filter};
        });
        kvxtest::MessageRecorder messages(ui::MessageAnswer::No);
        ui::SaveFileRequest request;
        request.defaultSuffix = "XLSX";
        request.filters = {"Excel2007 文件 (*.XLSX)", "文本文件 (*.TXT)"};
        EXPECT_EQ(ui::askSaveFile(request).path, QString()) << filter;
        EXPECT_EQ(messages.texts(), QStringList{"文件名已存在，是否覆盖？"}) << filter;
        ui::setSaveFileHandler(previous);
    }
}

} // namespace
