#include "shell/MainTabs.h"
#include "shell/Main.h"

#include "support/TabChildWindow.h"
#include <QCloseEvent>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

using kvxtest::TabChildWindow;

class MainTabs : public ::testing::Test {
protected:
    void SetUp() override {
        area = main.findChild<QMdiArea*>();
        ASSERT_NE(area, nullptr);
        for (const char* caption : {"导航窗口", "客户目录", "单据查询"})
            area->addSubWindow(new TabChildWindow(&main, QString::fromUtf8(caption)))->show();
        main.show();
    }
    void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    QStringList tabs(const QMdiArea* a) const {
        QStringList captions;
        for (const QMdiSubWindow* sub : a->subWindowList(QMdiArea::CreationOrder))
            captions << sub->windowTitle();
        return captions;
    }
    QString activeTab(const QMdiArea* a) const {
        return a->activeSubWindow() ? a->activeSubWindow()->windowTitle() : QString();
    }

    TFrm_Main main;
    QMdiArea* area = nullptr;
};

TEST_F(MainTabs, SelectBringsTheTabWithThatCaptionToTheFront) {
    SyncMainTab(&main, TabMode::Select, QStringLiteral("客户目录"));
    EXPECT_EQ(activeTab(area), QStringLiteral("客户目录"));
}

TEST_F(MainTabs, CaptionThatNoTabCarriesChangesNothing) {
    SyncMainTab(&main, TabMode::Select, QStringLiteral("客户目录"));
    SyncMainTab(&main, TabMode::Select, QStringLiteral("客户"));
    SyncMainTab(&main, TabMode::Remove, QStringLiteral("客户"));
    EXPECT_EQ(activeTab(area), QStringLiteral("客户目录"));
    EXPECT_EQ(tabs(area), QStringList({"导航窗口", "客户目录", "单据查询"}));
}

TEST_F(MainTabs, ChildThatClosesItselfTakesItsTabAlong) {
    QPointer<QWidget> child = area->subWindowList()[1]->widget();
    child->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(child.isNull());
    EXPECT_EQ(tabs(area), QStringList({"导航窗口", "单据查询"}));
}

TEST_F(MainTabs, ClosingTheTabClosesItsWindow) {
    QPointer<QWidget> child = area->subWindowList()[2]->widget();
    area->subWindowList()[2]->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(child.isNull());
    EXPECT_EQ(tabs(area), QStringList({"导航窗口", "客户目录"}));
}

TEST_F(MainTabs, EveryTabAreaOfTheMainWindowIsSearched) {
    auto* second = new QMdiArea(&main);
    second->setViewMode(QMdiArea::TabbedView);
    second->show();
    second->addSubWindow(new TabChildWindow(&main, QStringLiteral("单据查询")))->show();
    second->addSubWindow(new TabChildWindow(&main, QStringLiteral("客户目录")))->show();
    SyncMainTab(&main, TabMode::Select, QStringLiteral("单据查询"));
    EXPECT_EQ(activeTab(area), QStringLiteral("单据查询"));
    EXPECT_EQ(activeTab(second), QStringLiteral("单据查询"));
    SyncMainTab(&main, TabMode::Remove, QStringLiteral("客户目录"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(tabs(area), QStringList({"导航窗口", "单据查询"}));
    EXPECT_EQ(tabs(second), QStringList({"单据查询"}));
}

} // namespace
