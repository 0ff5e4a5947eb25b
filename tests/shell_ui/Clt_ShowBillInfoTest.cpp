#include "shell/Clt_ShowBillInfo.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QString FailedLines(int count) {
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("单据编号：SHD2023%1 已作废").arg(i, 4, 10, QLatin1Char('0'));
    return lines.join(QLatin1Char('\n'));
}

class ShowBillInfo : public ::testing::Test {
protected:
    void SetUp() override {
        dialog = new TFrm_Clt_ShowBillInfo(&owner);
        dialog->Memo1->setPlainText(FailedLines(60));
        dialog->show();
    }
    void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    QWidget owner;
    QPointer<TFrm_Clt_ShowBillInfo> dialog;
};

TEST_F(ShowBillInfo, LongListScrollsInsideTheReadOnlyBox) {
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("提示"));
    EXPECT_TRUE(dialog->Memo1->isReadOnly());
    EXPECT_GT(dialog->Memo1->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(dialog->Memo1->document()->blockCount(), 60);
    EXPECT_EQ(dialog->focusWidget(), dialog->BitBtn3);
}

TEST_F(ShowBillInfo, EscClosesAndFreesTheDialog) {
    QTest::keyClick(dialog, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
}

TEST_F(ShowBillInfo, ExitButtonClosesAndFreesTheDialog) {
    EXPECT_EQ(dialog->BitBtn3->text(), QStringLiteral("退出(&C)"));
    dialog->BitBtn3->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
}

} // namespace
