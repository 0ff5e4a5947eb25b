/*
 * Checks the help window's title, size and label texts, and that Esc both closes and frees it.
 */
#include "bills/Clt_ShowMyDefineCalc.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QStringList LabelTexts(const QWidget* window) {
    QStringList texts;
    // findChildren also reaches nested widgets, so the caption's label is skipped by name to keep
    // it out of the count of 21.
    for (const QLabel* label : window->findChildren<QLabel*>())
        if (label->objectName() != QLatin1String("CaptionBar"))
            texts << label->text();
    return texts;
}

TEST(ShowMyDefineCalc, ExplainsTheAmountModesAndClosesOnEsc) {
    QPointer<TFrm_Clt_ShowMyDefineCalc> help = new TFrm_Clt_ShowMyDefineCalc;
    help->show();
    EXPECT_EQ(help->windowTitle(), QStringLiteral("自定义参数、计算金额配置说明"));
    const auto* caption = help->findChild<QLabel*>(QStringLiteral("CaptionBar"));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(help->size(), QSize(972, 696 + caption->height())) << "the client area below the caption";
    const QStringList texts = LabelTexts(help);
    EXPECT_EQ(texts.size(), 21);
    EXPECT_EQ(texts.count(QStringLiteral(
                  "可用参数1至参数15、数量、单价、单重、宽、高等；注：运算符合为加、减、乘、除")),
              3);
    EXPECT_TRUE(texts.contains(QStringLiteral("合计参数3计算公式：")));
    QTest::keyClick(help, Qt::Key_Escape);
    // Deferred deletes are handed out by hand because no event loop runs here; the QPointer turns
    // null only once the window is destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(help.isNull());
}

} // namespace
