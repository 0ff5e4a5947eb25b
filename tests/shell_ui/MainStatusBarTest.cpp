#include "shell/MainStatusBar.h"

#include <QApplication>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

// A program folder deeper than its panel is shown shortened in the middle, so the panel shows the start
// and the end of the path and never a cut text; the tip and panelText keep the whole.
TEST(MainStatusBar, aTextWiderThanItsPanelIsShortenedInTheMiddle) {
    struct Case {
        const char* name;
        int barWidth;
        QString text;
        bool shortened;
    };
    const QString deep = QStringLiteral("安装目录：/home/shop/") +
                         QString(QStringLiteral("子目录/")).repeated(30) + QStringLiteral("app");
    const Case cases[] = {
        {"deep folder, laptop", 1366, deep, true},
        {"deep folder, narrow", 500, deep, true},
        {"short folder", 1366, QStringLiteral("安装目录：/opt/app"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMainStatusBar bar;
        bar.resize(c.barWidth, 24);
        bar.show();
        bar.setPanelText(1, c.text);
        QApplication::processEvents();
        auto* label = bar.findChild<QLabel*>(QStringLiteral("Panel1"));
        ASSERT_NE(label, nullptr);
        EXPECT_LE(label->sizeHint().width(), label->width());
        EXPECT_EQ(bar.panelText(1), c.text);
        EXPECT_EQ(label->toolTip(), c.text);
        EXPECT_EQ(label->text().contains(QChar(0x2026)), c.shortened) << label->text().toStdString();
        if (c.shortened) {
            EXPECT_TRUE(label->text().startsWith(QStringLiteral("安装")));
            EXPECT_TRUE(label->text().endsWith(QStringLiteral("p")));
        }
        // Wider again: the text is shown anew for the room.
        bar.resize(c.barWidth * 4, 24);
        QApplication::processEvents();
        EXPECT_LE(label->sizeHint().width(), label->width());
        if (!c.shortened)
            EXPECT_EQ(label->text(), c.text);
    }
}

} // namespace
