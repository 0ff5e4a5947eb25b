// A keyboard user sees where the focus is: in every window, on every page, every control that Tab stops at
// is drawn otherwise once the keys have brought the focus to it.
#include "EveryWindow.h"

#include <QApplication>
#include <QImage>
#include <QTest>

namespace {

class FocusDrawn : public kvxtest::EveryWindowTest {
protected:
    void look(QWidget* window) override;
};

bool isTabStop(const QWidget* w, const QWidget* top) {
    return w->window() == top && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && w->isVisible() &&
           w->isEnabled();
}

QString described(const QWidget* w) {
    QString name = w->accessibleName();
    if (name.isEmpty())
        name = w->objectName();
    return QString::fromLatin1(w->metaObject()->className()) + QStringLiteral(" ") + name;
}

void FocusDrawn::look(QWidget* window) {
    QWidget* top = window->window();
    QApplication::setActiveWindow(top);
    ASSERT_TRUE(QTest::qWaitForWindowActive(top));
    QStringList blind;
    kvxtest::ForEveryPage(window, [&] {
        QList<QWidget*> stops;
        for (QWidget* child : window->findChildren<QWidget*>())
            if (isTabStop(child, top))
                stops << child;
        for (QWidget* stop : stops) {
            QWidget* elsewhere = nullptr;
            for (QWidget* other : stops)
                if (other != stop && !other->isAncestorOf(stop) && !stop->isAncestorOf(other))
                    elsewhere = elsewhere ? elsewhere : other;
            if (!elsewhere)
                continue;
            elsewhere->setFocus(Qt::TabFocusReason);
            // As a Tab key leaves it: the styles draw the focus once the keys have moved it.
            top->setAttribute(Qt::WA_KeyboardFocusChange);
            const QImage without = stop->grab().toImage();
            stop->setFocus(Qt::TabFocusReason);
            if (!stop->hasFocus())
                continue;
            if (stop->grab().toImage() == without)
                blind << described(stop);
        }
    });
    blind.removeDuplicates();
    EXPECT_TRUE(blind.isEmpty()) << blind.join(QStringLiteral("; ")).toStdString();
}

TEST_P(FocusDrawn, everyTabStopDrawsTheFocus) {
    lookAtTheWindow();
}

INSTANTIATE_TEST_SUITE_P(, FocusDrawn, ::testing::ValuesIn(kvxtest::EveryWindow()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
