// The command of a box that opens its list, calendar, calculator or folder choice: F4 and Alt+Down run it
// while the box has the focus, and only then; its tip shows the key.
#include "platform/ui/OpenCommand.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/NumberEdit.h"
#include "platform/ui/PopupDelegate.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace {

// caption is the text by which commandOf() finds the command, and make builds the box as a child
// of the given window, which then owns it.
struct BoxKind {
    const char* name;
    const char* caption;
    std::function<QWidget*(QWidget* window)> make;
};

// GoogleTest prints a parameter through this; without it a failure would show the raw bytes of the
// struct.
void PrintTo(const BoxKind& c, std::ostream* out) {
    *out << c.name;
}

const BoxKind Kinds[] = {
    {"dateBox", "打开日历", [](QWidget* w) { return new ui::DateBox(w); }},
    {"numberEdit", "打开计算器", [](QWidget* w) { return new ui::NumberEdit(w); }},
    {"listCell", "打开列表", [](QWidget* w) { return new ui::PopupLineEdit(w); }},
    {"folderChoice", "选择文件夹",
     [](QWidget* w) {
         // The other kinds bring their command with them; a plain line edit gets it from
         // AddOpenCommand().
         auto* line = new QLineEdit(w);
         ui::AddOpenCommand(line, QIcon(), QStringLiteral("选择文件夹"));
         return line;
     }},
};

// Looks among the actions owned anywhere below the box and among those attached to the box itself,
// as an attached action may have another parent. Gives null if no text matches.
QAction* commandOf(QWidget* box, const QString& caption) {
    for (QAction* action : box->findChildren<QAction*>() + box->actions())
        if (action->text() == caption)
            return action;
    return nullptr;
}

class OpenCommand : public ::testing::TestWithParam<BoxKind> {};

TEST_P(OpenCommand, runsByF4AndAltDownWhileTheBoxHasTheFocus) {
    const BoxKind& c = GetParam();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    QWidget* box = c.make(&window);
    auto* other = new QLineEdit(&window);
    layout->addWidget(box);
    layout->addWidget(other);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QAction* command = commandOf(box, QString::fromUtf8(c.caption));
    ASSERT_NE(command, nullptr);
    EXPECT_TRUE(command->toolTip().contains(QStringLiteral("F4"))) << command->toolTip().toStdString();
    // Counted, not run: a calendar or calculator popped up would take the next key.
    QObject::disconnect(command, &QAction::triggered, nullptr, nullptr);
    // Has to come after the disconnect, which cuts every receiver of the signal and would cut the
    // spy as well.
    QSignalSpy runs(command, &QAction::triggered);
    for (const QKeyCombination key : {QKeyCombination(Qt::Key_F4), QKeyCombination(Qt::ALT | Qt::Key_Down)}) {
        other->setFocus();
        // The same key with the focus next door must not run the command.
        QTest::keyClick(other, key.key(), key.keyboardModifiers());
        box->setFocus();
        // Sent to the widget that really has the focus, which may be an editor inside the box.
        QTest::keyClick(QApplication::focusWidget(), key.key(), key.keyboardModifiers());
    }
    // Two keys, each pressed once outside and once inside the box, make four presses, of which two
    // may count.
    EXPECT_EQ(runs.count(), 2);
}

INSTANTIATE_TEST_SUITE_P(, OpenCommand, ::testing::ValuesIn(Kinds),
                         [](const ::testing::TestParamInfo<BoxKind>& info) { return info.param.name; });

} // namespace
