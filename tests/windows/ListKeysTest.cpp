// The list windows as a keyboard user works them, under a window manager with the keys pressed through the
// window system: the grid lets Tab and Shift+Tab go on to the window's buttons, Enter on a row runs what the
// window's 修改 (or 查看) runs, and the row menu offers the window's commands.
#include "RunningProgram.h"

#include "platform/ui/GridView.h"
#include "support/WindowManagerChild.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>

namespace {

struct ListCase {
    const char* name;
    QStringList steps;   // from the main window to the list
    const char* prepare; // a button of the list that shows its rows ("" none)
    QStringList reached; // captions of buttons Tab and Shift+Tab reach, one of them enough
    const char* enter;   // what Enter on a row opens: a window ("" none)
    QStringList menu;    // items the row menu offers
};

void PrintTo(const ListCase& c, std::ostream* out) {
    *out << c.name;
}

class ListKeys : public kvxtest::RunningProgram, public ::testing::WithParamInterface<ListCase> {
protected:
    void SetUp() override {
        RunningProgram::SetUp();
        if (!HasFatalFailure())
            storeShopData();
    }
};

QString describe(const QWidget* w) {
    if (!w)
        return QStringLiteral("(none)");
    QString text;
    if (const auto* button = qobject_cast<const QAbstractButton*>(w))
        text = QStringLiteral(" ") + button->text();
    return QString::fromLatin1(w->metaObject()->className()) + QStringLiteral(" ") + w->objectName() + text;
}

QString captionOf(const QWidget* w) {
    const auto* button = qobject_cast<const QAbstractButton*>(w);
    return button ? QString(button->text()).remove(u'&').remove(QStringLiteral("(C)")) : QString();
}

ui::GridView* focusedGrid() {
    QWidget* w = QApplication::focusWidget();
    while (w && !qobject_cast<ui::GridView*>(w))
        w = w->parentWidget();
    return qobject_cast<ui::GridView*>(w);
}

// Presses the key until the focus leaves the grid, within the grid's cells and one more; then on until a
// button of the captions has the focus. The path walked, for the failure.
QString walkOut(ui::GridView* grid, const QString& key, const QStringList& captions, bool* left,
                bool* reached) {
    QStringList path;
    const int cells = grid->model()->rowCount() * grid->model()->columnCount() + 1;
    *left = *reached = false;
    for (int i = 0; i < cells && !*left; ++i) {
        kvxtest::pressSystemKeys(key);
        *left = focusedGrid() != grid;
    }
    for (int i = 0; i < 60 && *left && !*reached; ++i) {
        path << describe(QApplication::focusWidget());
        *reached = captions.contains(captionOf(QApplication::focusWidget()));
        if (!*reached)
            kvxtest::pressSystemKeys(key);
    }
    return path.join(QStringLiteral(" > "));
}

TEST_P(ListKeys, tabLeavesTheGridEnterRunsTheRowsCommandAndTheMenuOffersTheCommands) {
    KVX_UNDER_WINDOW_MANAGER();
    const ListCase& c = GetParam();
    ASSERT_TRUE(reach(c.steps, [&](QWidget* window) {
        if (*c.prepare) {
            perform(window, QString::fromLatin1(c.prepare));
            ASSERT_TRUE(kvxtest::settled(window));
        }
        QApplication::setActiveWindow(window->window());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window->window()));
        ui::GridView* grid = focusedGrid();
        ASSERT_NE(grid, nullptr) << "the window opens with the focus on "
                                 << describe(QApplication::focusWidget()).toStdString();
        ASSERT_GT(grid->model()->rowCount(), 0);
        for (const char* key : {"Tab", "shift+Tab"}) {
            grid->setFocus(Qt::OtherFocusReason);
            bool left = false, reached = false;
            const QString path = walkOut(grid, QString::fromLatin1(key), c.reached, &left, &reached);
            EXPECT_TRUE(left) << key << " stays in the grid";
            EXPECT_TRUE(reached) << key << ": " << path.toStdString();
        }

        grid->setFocus(Qt::OtherFocusReason);
        kvxtest::pressSystemKeys(QStringLiteral("Menu"));
        QStringList offered;
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* action : menu->actions())
                if (action->isVisible() && !action->isSeparator())
                    offered << action->text();
            menu->close();
        }
        for (const QString& item : c.menu)
            EXPECT_TRUE(offered.contains(item))
                << item.toStdString() << " not in " << offered.join(u' ').toStdString();

        if (*c.enter) {
            grid->setFocus(Qt::OtherFocusReason);
            EXPECT_TRUE(reach(window, {QStringLiteral("key:Return")}, [&](QWidget* opened) {
                EXPECT_EQ(opened->windowTitle(), QString::fromUtf8(c.enter));
            })) << "Enter on a row opened nothing";
        }
    }));
}

const ListCase ListCases[] = {
    {"customerList", {"B_B_CustomerList"}, "", {"新增", "修改"}, "客户资料", {"新增", "修改", "删除"}},
    {"goodsList", {"B_B_GoodsList"}, "", {"新增", "修改"}, "产品资料", {"新增", "修改", "删除"}},
    {"staffList", {"B_B_StaffList"}, "", {"新增", "修改"}, "员工资料", {"新增", "修改", "删除"}},
    {"departments", {"B_B_DepartmentList"}, "", {"新增", "修改"}, "部门资料", {"新增", "修改", "删除"}},
    {"dictionary", {"B_B_BaseList"}, "", {"新增", "修改"}, "", {"新增", "修改", "删除"}},
    {"noteQuery", {"B_Y_BillCx"}, "", {"打印", "查询"}, "修改单据", {"修改单据", "打印", "删除"}},
    {"detailStatistics", {"B_Y_BillMxTj"}, "SpeedButton3", {"打印", "统计"}, "", {"打印", "导出"}},
    {"summaryStatistics", {"B_Y_BillHzTj"}, "SpeedButton3", {"导出", "统计"}, "", {"导出"}},
    {"systemLog", {"B_S_SysLog"}, "", {"删除", "退出"}, "", {"删除"}},
    {"printStyles", {"B_T_Dypz"}, "", {"编辑样式", "新增样式"}, "", {}},
    {"backupLog", {"B_T_Bfrz"}, "", {"删除", "退出"}, "", {"删除"}},
};

INSTANTIATE_TEST_SUITE_P(, ListKeys, ::testing::ValuesIn(ListCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
