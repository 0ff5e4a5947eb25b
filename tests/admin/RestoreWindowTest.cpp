/*
 * Operates the restore window through its click handlers and its list, with the open-file dialog
 * and the restart replaced by hooks and the message boxes recorded. The choose helper sets the
 * dialog's answer, starts the verification and waits for it, after which the list can be read;
 * BitBtn4Click then restores the ticked rows. Verification and restore finish on workers, so
 * WaitForWorkers has to come before their results are checked.
 */
#include "admin/BackupFixture.h"
#include "admin/BackupWriter.h"
#include "admin/Clt_RestoreFile.h"
#include "core/MyAnonymousProcedure.h"
#include "platform/os/IniFile.h"
#include "platform/ui/OpenFileDialog.h"
#include "support/MessageRecorder.h"

#include <QImage>
#include <QTest>
#include <QTreeWidget>

namespace {

class RestoreWindowTest : public BackupFixture {
protected:
    // Both hooks outlive the fixture and capture its address, so the destructor has to take them
    // out again before the next test.
    RestoreWindowTest() {
        oldHandler = ui::setOpenFileHandler([this](const ui::OpenFileRequest& r) {
            requests << r;
            return chosen;
        });
        TFrm_Clt_RestoreFile::RestartHook = [this] { ++restarts; };
    }
    ~RestoreWindowTest() override {
        ui::setOpenFileHandler(oldHandler);
        TFrm_Clt_RestoreFile::RestartHook = nullptr;
    }
    void choose(const QString& file) {
        chosen = file;
        window.SpBtAddClick();
        WaitForWorkers();
    }
    int items() const { return window.ListView1->topLevelItemCount(); }

    // Declared before window, so it is built earlier and destroyed later and is there for as long
    // as the window is.
    kvxtest::MessageRecorder messages;
    TFrm_Clt_RestoreFile window;
    QString chosen;
    QList<ui::OpenFileRequest> requests;
    ui::OpenFileHandler oldHandler;
    int restarts = 0;
};

TEST_F(RestoreWindowTest, AVerifiedArchiveIsListedTickedAndRestoredThenTheProgramRestarts) {
    addNotes(3);
    dm->B_print0 = 1;
    writeFile(file("Print/Sample_Sale.fr3"), templateText());
    ASSERT_EQ(BackupData(*dm, 0, QDateTime(QDate(2023, 8, 29), QTime(18, 30, 5)), {}), QString());
    addNotes(2, "LATER");
    window.show();
    choose(file("自动备份数据/9.1_管理员_退出备份_20230829183005.zip"));
    // value(0) gives an empty request if the dialog was not opened, so the test fails here instead
    // of crashing.
    EXPECT_EQ(requests.value(0).folder, file("自动备份数据"));
    ASSERT_GE(items(), 2);
    EXPECT_EQ(window.ListView1->topLevelItem(0)->text(0), "9.1_管理员_退出备份_20230829183005_data.bak");
    EXPECT_EQ(window.ListView1->topLevelItem(0)->text(1), "数据文件");
    EXPECT_EQ(window.ListView1->topLevelItem(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(window.ListView1->topLevelItem(1)->text(1), "打印样式");
    window.BitBtn4Click();
    WaitForWorkers();
    EXPECT_TRUE(messages.texts().value(0).startsWith(QStringLiteral("只能用于同一个版本的数据恢复")));
    EXPECT_EQ(messages.texts().value(1), QStringLiteral("恢复成功！系统将重启！"));
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(os::IniFile(file("config.ini")).readInteger("Other", "MoreSoft", 0), 1);
    EXPECT_EQ(tableRows(folder.dataFile(), "ss_sale").size(), 3);
    EXPECT_TRUE(stagingEmpty());
}

// N18Click unticks all rows and N4Click inverts the ticks. With row 0 then unticked by hand,
// SpeedButton2Click removes the ticked rows and leaves the data file alone. N16Click ticks that
// one too, so the next removal empties the list and the restore asks for a backup file again.
TEST_F(RestoreWindowTest, TheListCommandsAndTheirRefusals) {
    window.show();
    window.BitBtn4Click();
    EXPECT_EQ(messages.lastText(), QStringLiteral("请先选择备份文件！"));
    dm->B_print0 = 1;
    writeFile(file("Print/Sample_Sale.fr3"), templateText());
    ASSERT_EQ(BackupData(*dm, 0, QDateTime(QDate(2023, 8, 29), QTime(18, 30, 5)), {}), QString());
    choose(file("自动备份数据/9.1_管理员_退出备份_20230829183005.zip"));
    const int listed = items();
    window.N18Click();
    window.BitBtn4Click();
    EXPECT_EQ(messages.lastText(), QStringLiteral("请勾选您需要恢复的备份文件！"));
    window.N4Click();
    window.ListView1->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    window.SpeedButton2Click();
    EXPECT_EQ(items(), 1);
    EXPECT_EQ(window.ListView1->topLevelItem(0)->text(1), "数据文件");
    window.N16Click();
    window.SpeedButton2Click();
    EXPECT_EQ(items(), 0);
    window.BitBtn4Click();
    EXPECT_EQ(messages.lastText(), QStringLiteral("请先选择备份文件！"));
    // With a single row listed, the removal that left one row above would have proved nothing.
    EXPECT_GT(listed, 1);
    choose(QString()); // cancelled
    EXPECT_EQ(items(), 0);
    EXPECT_EQ(restarts, 0);
}

TEST_F(RestoreWindowTest, TickedRowsArePaintedAqua) {
    dm->B_print0 = 1;
    writeFile(file("Print/Sample_Sale.fr3"), templateText());
    ASSERT_EQ(BackupData(*dm, 0, QDateTime(QDate(2023, 8, 29), QTime(18, 30, 5)), {}), QString());
    window.show();
    choose(file("自动备份数据/9.1_管理员_退出备份_20230829183005.zip"));
    ASSERT_GE(items(), 2);
    window.ListView1->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    // A selected or current row may be drawn in the highlight colour, which would hide the
    // background being checked.
    window.ListView1->clearSelection();
    window.ListView1->setCurrentItem(nullptr);
    const QColor aqua(0, 255, 255);
    const auto background = [&](int row) {
        // The sample point, 200 pixels in and one below the row's top edge, keeps clear of the
        // tick box.
        const QRect rect = window.ListView1->visualItemRect(window.ListView1->topLevelItem(row));
        return window.ListView1->viewport()->grab().toImage().pixelColor(rect.left() + 200, rect.top() + 1);
    };
    EXPECT_EQ(background(0), aqua);
    EXPECT_NE(background(1), aqua);
    window.N4Click(); // invert
    EXPECT_NE(background(0), aqua);
    EXPECT_EQ(background(1), aqua);
}

// Feeds the list directly, without an archive, and creates only the first of the two files.
// Loading stops at the missing one, and the row added before it stays.
TEST_F(RestoreWindowTest, AnUnpackedFileThatIsGoneStopsTheListWithTheLoadingMessage) {
    writeFile(file("T_Zip/a_data.bak"), "x");
    window.show();
    VerifiedBackup verified;
    verified.entries = {{"a_data.bak", "数据文件", "0", file("T_Zip/a_data.bak")},
                        {"Print/b.fr3", "打印样式", "1", file("T_Zip/Print/b.fr3")}};
    window.ApplyVerified(verified);
    EXPECT_EQ(messages.lastText(),
              QStringLiteral("加装备份文件失败！详细信息：文件不存在：") + file("T_Zip/Print/b.fr3"));
    ASSERT_EQ(items(), 1);
    EXPECT_EQ(window.ListView1->topLevelItem(0)->text(0), "a_data.bak");
}

TEST_F(RestoreWindowTest, ARefusedFileShowsItsMessageAndLeavesTheListEmpty) {
    writeFile(file("in/x.doc"), "x");
    const struct {
        QString file;
        QString message;
    } cases[] = {
        {file("in/x.doc"), QStringLiteral("无效的备份文件！")},
        {QStringLiteral(KVX_SOURCE_DIR "/tests/admin/data/encrypted-backup.zip"),
         QStringLiteral("验证备份文件失败！详细信息：备份文件已加密，无法读取")},
    };
    window.show();
    for (const auto& c : cases) {
        chosen = c.file;
        // A real mouse click instead of choose, so the button's connection to its handler is
        // tested as well.
        QTest::mouseClick(window.SpBtAdd, Qt::LeftButton);
        WaitForWorkers();
        EXPECT_EQ(messages.lastText(), c.message);
        EXPECT_EQ(items(), 0);
        EXPECT_TRUE(stagingEmpty());
    }
}

} // namespace
