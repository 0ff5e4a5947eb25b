// Boxes are told by their captions: a picker box named in code is labelled by its name as Qt's combo boxes
// are, the line of an editable combo box is named after the box's caption, and a text box on a tab page keeps
// its own caption while the page's list takes the page's.
#include "platform/ui/AccessibilitySupport.h"
#include "platform/ui/MemoEdit.h"
#include "platform/ui/PopupEdit.h"

#include <QAccessible>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

QString labelOf(QWidget* widget) {
    const auto labels = QAccessible::queryAccessibleInterface(widget)->relations(QAccessible::Label);
    return labels.isEmpty() ? QString() : labels.first().first->text(QAccessible::Name);
}

QString nameOf(QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
}

class CaptionNames : public ::testing::Test {
protected:
    QWidget window;
    QTabWidget* tabs = new QTabWidget(&window);
    QWidget* page = new QWidget;
    ui::PopupEdit* picker = new ui::PopupEdit(page);
    QComboBox* remark = new QComboBox(page);
    ui::MemoEdit* memo = new ui::MemoEdit(page);
    QTreeWidget* list = new QTreeWidget(page);

    void SetUp() override {
        ui::InstallAccessibilitySupport();
        picker->setAccessibleName(QStringLiteral("开单人"));
        remark->setEditable(true);
        auto* grid = new QGridLayout(page);
        grid->addWidget(picker, 0, 0, 1, 2);
        grid->addWidget(new QLabel(QStringLiteral("备注："), page), 1, 0);
        grid->addWidget(remark, 1, 1);
        grid->addWidget(new QLabel(QStringLiteral("说明："), page), 2, 0);
        grid->addWidget(memo, 2, 1);
        grid->addWidget(list, 3, 0, 1, 2);
        tabs->addTab(page, QStringLiteral("基本信息"));
        (new QGridLayout(&window))->addWidget(tabs);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
};

TEST_F(CaptionNames, aPickerBoxNamedInCodeIsLabelledByItsNameWhateverItShows) {
    picker->setText(QStringLiteral("管理员"));
    EXPECT_EQ(labelOf(picker), QStringLiteral("开单人"));
}

TEST_F(CaptionNames, theLineOfAnEditableComboBoxIsNamedAfterTheBoxsCaption) {
    EXPECT_EQ(labelOf(remark), QStringLiteral("备注："));
    EXPECT_EQ(nameOf(remark->lineEdit()), QStringLiteral("备注："));
}

TEST_F(CaptionNames, aTextBoxOnATabPageKeepsItsCaptionAndTheListTakesThePages) {
    EXPECT_EQ(nameOf(memo), QStringLiteral("说明："));
    EXPECT_EQ(nameOf(list), QStringLiteral("基本信息"));
}

} // namespace
