// Every dialog with a control opens with a control focused: the keys work in it at once, without a first Tab
// or click. (A page of text alone is left with Esc, which the dialog takes itself.)
#include "EveryWindow.h"

#include <QApplication>
#include <QDialog>
#include <QTest>

namespace {

class OpeningFocus : public kvxtest::EveryWindowTest {
protected:
    void look(QWidget* window) override;
};

void OpeningFocus::look(QWidget* window) {
    auto* dialog = qobject_cast<QDialog*>(window->window());
    if (!dialog)
        return;
    bool controls = false;
    for (const QWidget* child : dialog->findChildren<QWidget*>())
        controls =
            controls || (child->isVisible() && child->isEnabled() && (child->focusPolicy() & Qt::TabFocus));
    if (!controls)
        return;
    QApplication::setActiveWindow(dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    QWidget* focus = QApplication::focusWidget();
    EXPECT_TRUE(focus && dialog->isAncestorOf(focus))
        << dialog->windowTitle().toStdString() << " opens with the focus on "
        << (focus ? focus->metaObject()->className() : "nothing");
}

TEST_P(OpeningFocus, aDialogOpensWithAControlFocused) {
    lookAtTheWindow();
}

INSTANTIATE_TEST_SUITE_P(, OpeningFocus, ::testing::ValuesIn(kvxtest::EveryWindow()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
