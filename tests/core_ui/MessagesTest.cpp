#include "core/ui/Messages.h"
#include "core/MyAnonymousProcedure.h"
#include "core/ui/WorkerInfo.h"
#include "support/MessageRecorder.h"

#include <QCoreApplication>
#include <QLabel>
#include <QSemaphore>
#include <QThread>
#include <gtest/gtest.h>

namespace {

using ui::MessageAnswer;
using ui::MessageKind;

TEST(Messages, InformationBoxIsTitledTiShi) {
    kvxtest::MessageRecorder boxes;
    ShowInfo(QStringLiteral("保存成功！"));
    ASSERT_EQ(boxes.requests().size(), 1);
    EXPECT_EQ(boxes.requests()[0].kind, MessageKind::Information);
    EXPECT_EQ(boxes.requests()[0].title, QStringLiteral("提示"));
    EXPECT_EQ(boxes.lastText(), QStringLiteral("保存成功！"));
}

TEST(Messages, YesNoQuestionIsTitledXunWenAndTrueOnlyForYes) {
    kvxtest::MessageRecorder boxes;
    boxes.queueAnswer(MessageAnswer::Yes);
    boxes.queueAnswer(MessageAnswer::No);
    EXPECT_TRUE(AskYesNo(QStringLiteral("是否确定删除？")));
    EXPECT_FALSE(AskYesNo(QStringLiteral("是否确定删除？")));
    ASSERT_EQ(boxes.requests().size(), 2);
    EXPECT_EQ(boxes.requests()[0].kind, MessageKind::Question);
    EXPECT_EQ(boxes.requests()[0].title, QStringLiteral("询问"));
    EXPECT_FALSE(boxes.requests()[0].withCancel);
}

TEST(Messages, QuestionWithCancelOffersCancelAndReturnsTheAnswer) {
    kvxtest::MessageRecorder boxes;
    boxes.queueAnswer(MessageAnswer::Cancel);
    EXPECT_EQ(AskYesNoCancel(QStringLiteral("当前数据已更改，是否保存？")), MessageAnswer::Cancel);
    ASSERT_EQ(boxes.requests().size(), 1);
    EXPECT_EQ(boxes.requests()[0].title, QStringLiteral("询问"));
    EXPECT_TRUE(boxes.requests()[0].withCancel);
}

TEST(Messages, AWorkersInformationBoxShowsOnTheUiThreadOnlyWhileItsWindowExists) {
    kvxtest::MessageRecorder boxes;
    QThread* shownOn = nullptr;
    ui::MessageHandler recorder = ui::setMessageHandler({});
    ui::setMessageHandler([&](const ui::MessageRequest& r) {
        shownOn = QThread::currentThread();
        return recorder(r);
    });
    QLabel window;
    StartWorker(&window, [](Worker<QLabel>& w) { ShowInfo(w, QStringLiteral("保存失败！")); });
    WaitForWorkers();
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("保存失败！")});
    EXPECT_EQ(shownOn, qApp->thread());

    auto* closed = new QLabel;
    QSemaphore gone;
    StartWorker(closed, [&gone](Worker<QLabel>& w) {
        gone.acquire();
        ShowInfo(w, QStringLiteral("不应显示"));
    });
    delete closed;
    gone.release();
    WaitForWorkers();
    EXPECT_EQ(boxes.texts().size(), 1);
    ui::setMessageHandler(recorder);
}

} // namespace
