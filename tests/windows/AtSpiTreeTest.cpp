// The windows as an assistive client reads them through AT-SPI, in a process of its own, while the program
// runs under a window manager with the keys pressed through the window system: every object that shows and
// takes the focus has a name, two grids of one window have names that tell them apart, a grid names its
// columns, the window stands where the window system has it, and the focus the keyboard moves is where the
// client reads it.
#include "EveryWindow.h"

#include "shell/Main.h"
#include "support/AccessibleTreeReader.h"
#include "support/WindowManagerChild.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QSet>
#include <QTest>
#include <QTextBrowser>

namespace {

// The program runs in the child process that runs the test under the window manager, not before it.
template <class Fixture> class InTheChild : public Fixture {
protected:
    void SetUp() override {
        if (kvxtest::RunsUnderWindowManager())
            Fixture::SetUp();
    }
    void TearDown() override {
        if (kvxtest::RunsUnderWindowManager())
            Fixture::TearDown();
    }
};

// The indices of the children from the application down to the widget, as an assistive client walks Qt's
// accessible tree through AT-SPI: each time to the child that is the widget or holds it.
QList<int> childIndicesOf(QWidget* widget) {
    QList<int> indices;
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(qApp);
    while (node && node->object() != widget) {
        QAccessibleInterface* next = nullptr;
        for (int i = 0; i < node->childCount() && !next; ++i) {
            QAccessibleInterface* child = node->child(i);
            auto* w = child ? qobject_cast<QWidget*>(child->object()) : nullptr;
            if (w && w != node->object() && (w == widget || w->isAncestorOf(widget))) {
                indices << i;
                next = child;
            }
        }
        node = next;
    }
    return node ? indices : QList<int>();
}

// The widget's object in the tree as the client read it, checked by its name.
int objectOf(const kvxtest::AccessibleTree& tree, QWidget* widget) {
    const int at = tree.at(childIndicesOf(widget));
    const QString name = QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
    EXPECT_GE(at, 0) << "no object of " << name.toStdString() << " among the " << tree.objects.size()
                     << " read";
    if (at >= 0)
        EXPECT_EQ(tree.objects[at].name, name) << tree.pathOf(at).toStdString();
    return at;
}

// Named by its own name or a label; a combo box's name that is one of its items is only its current value.
bool named(const kvxtest::AccessibleObject& o) {
    if (!o.name.trimmed().isEmpty() && !o.items.contains(o.name))
        return true;
    for (const QString& label : o.labelledBy)
        if (!label.trimmed().isEmpty())
            return true;
    return false;
}

class AtSpiTree : public InTheChild<kvxtest::EveryWindowTest> {
protected:
    void look(QWidget* window) override;
};

void AtSpiTree::look(QWidget* window) {
    QWidget* top = window->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(top));
    QString error;
    const kvxtest::AccessibleTree tree = kvxtest::ReadAccessibleTree(&error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    const int topAt = objectOf(tree, top);
    const int windowAt = objectOf(tree, window);
    ASSERT_TRUE(topAt >= 0 && windowAt >= 0);

    QStringList unnamed, tables, unnamedColumns;
    for (int i = topAt; i < tree.objects.size(); ++i) {
        const kvxtest::AccessibleObject& o = tree.objects[i];
        if (!tree.isWithin(i, topAt) || !o.is("showing"))
            continue;
        // The line inside a box is read with the box.
        const QString& parentRole = tree.objects[o.parent].role;
        if (o.is("focusable") && !named(o) && parentRole != QLatin1String("combo box") &&
            parentRole != QLatin1String("spin button"))
            unnamed << tree.pathOf(i);
        const bool table = o.role == QLatin1String("table");
        if ((!table && o.role != QLatin1String("tree table") && o.role != QLatin1String("tree")) ||
            !tree.isWithin(i, windowAt))
            continue;
        if (table)
            tables << o.name;
        // Qt's header of a tree names its columns by their numbers unless told otherwise.
        for (int c = 0; c < o.columns.size(); ++c)
            if (o.columns[c].trimmed().isEmpty() || o.columns[c] == QString::number(c + 1))
                unnamedColumns << QStringLiteral("%1: column %2").arg(tree.pathOf(i)).arg(c);
    }
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(u'\n').toStdString();
    EXPECT_EQ(QSet<QString>(tables.begin(), tables.end()).size(), tables.size())
        << tables.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(unnamedColumns.isEmpty()) << unnamedColumns.join(u'\n').toStdString();

    const QRect real = kvxtest::WindowSystemPlace(top);
    const QRect extents = tree.objects[topAt].extents;
    ASSERT_TRUE(real.isValid());
    EXPECT_LE((extents.topLeft() - real.topLeft()).manhattanLength(), 3)
        << "the client reads " << extents.x() << "," << extents.y() << ", the window system has " << real.x()
        << "," << real.y();
    EXPECT_LE(std::abs(extents.width() - real.width()) + std::abs(extents.height() - real.height()), 3)
        << "the client reads " << extents.width() << "x" << extents.height() << ", the window system has "
        << real.width() << "x" << real.height();
}

TEST_P(AtSpiTree, namesEveryFocusableObjectAndColumnAndKnowsWhereTheWindowIs) {
    KVX_UNDER_WINDOW_MANAGER_AND_AT_SPI();
    lookAtTheWindow();
}

INSTANTIATE_TEST_SUITE_P(, AtSpiTree, ::testing::ValuesIn(kvxtest::EveryWindow()),
                         [](const auto& info) { return std::string(info.param.name); });

class AtSpiFocus : public InTheChild<kvxtest::RunningProgram> {
protected:
    void SetUp() override {
        InTheChild::SetUp();
        if (kvxtest::RunsUnderWindowManager() && !HasFatalFailure())
            storeShopData();
    }
};

// The object the client reads with the focus: its path, or the reason there is none.
QString focusRead(const kvxtest::AccessibleTree& tree, int* at) {
    *at = tree.focused();
    return *at >= 0 ? tree.pathOf(*at) : QStringLiteral("no object has the focus");
}

// A keyboard user's Tab from a list's grid, as the client reads it: the focus on the grid, then on the button
// of the window the keys moved it to.
TEST_F(AtSpiFocus, tabFromAListsGridMovesTheFocusTheClientReadsToAButton) {
    KVX_UNDER_WINDOW_MANAGER_AND_AT_SPI();
    ASSERT_TRUE(reach({QStringLiteral("B_Y_BillCx")}, [&](QWidget* window) {
        QApplication::setActiveWindow(window->window());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window->window()));
        QString error;
        int at = -1;
        kvxtest::AccessibleTree tree = kvxtest::ReadAccessibleTree(&error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        const int windowAt = objectOf(tree, window);
        QString path = focusRead(tree, &at);
        ASSERT_TRUE(at >= 0 && tree.objects[at].role == QLatin1String("table") && tree.isWithin(at, windowAt))
            << "the list opens with the focus on " << path.toStdString();

        // On from the grid (past the tabs of the rows' details) to the first of the window's buttons.
        QAbstractButton* button = nullptr;
        for (int i = 0; i < 20 && !button; ++i) {
            ASSERT_TRUE(kvxtest::pressSystemKeys(QStringLiteral("Tab")));
            button = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
        }
        ASSERT_NE(button, nullptr) << "Tab reached no button";
        ASSERT_TRUE(window->isAncestorOf(button))
            << "Tab left the window for " << button->text().toStdString();
        tree = kvxtest::ReadAccessibleTree(&error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        path = focusRead(tree, &at);
        ASSERT_GE(at, 0) << path.toStdString();
        EXPECT_EQ(tree.objects[at].role, QStringLiteral("push button")) << path.toStdString();
        EXPECT_EQ(tree.objects[at].name, QString(button->text()).remove(u'&')) << path.toStdString();
        EXPECT_TRUE(tree.isWithin(at, objectOf(tree, window))) << path.toStdString();
    }));
}

} // namespace

namespace {

struct TabWindowCase {
    const char* name;
    const char* command;
};

void PrintTo(const TabWindowCase& c, std::ostream* out) {
    *out << c.name;
}

class AtSpiFocusEvents : public AtSpiFocus, public ::testing::WithParamInterface<TabWindowCase> {};

// What Qt tells the client the focused widget is called.
QString accessibleNameOf(QWidget* widget) {
    QAccessibleInterface* node = widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    return node ? node->text(QAccessible::Name) : QString();
}

// A keyboard user's Tab round a tab window, as the client hears it: each step tells the control Qt focused,
// last, and nothing outside it (no frame of the window after the control).
TEST_P(AtSpiFocusEvents, eachTabStepTellsTheControlQtFocusedAndNothingElse) {
    KVX_UNDER_WINDOW_MANAGER_AND_AT_SPI();
    const TabWindowCase& c = GetParam();
    const QStringList steps = *c.command ? QStringList{QString::fromLatin1(c.command)} : QStringList{};
    ASSERT_TRUE(reach(steps, [&](QWidget* window) {
        QApplication::setActiveWindow(window->window());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window->window()));
        kvxtest::AccessibleFocusListener listener;
        QString error;
        ASSERT_TRUE(listener.start(&error)) << error.toStdString();
        listener.take(&error);
        QStringList wrong;
        for (int i = 0; i < 30; ++i) {
            ASSERT_TRUE(kvxtest::pressSystemKeys(QStringLiteral("Tab")));
            const QString focused = accessibleNameOf(QApplication::focusWidget());
            const QList<kvxtest::AccessibleFocusEvent> events = listener.take(&error);
            ASSERT_TRUE(error.isEmpty()) << error.toStdString();
            QString last;
            for (const kvxtest::AccessibleFocusEvent& e : events) {
                if (!e.gained)
                    continue;
                last = e.name == focused || e.parentName == focused ? focused : e.role + u' ' + e.name;
                if (last != focused)
                    wrong
                        << QStringLiteral("Tab onto \"%1\" also told %2 \"%3\"").arg(focused, e.role, e.name);
            }
            if (!last.isEmpty() && last != focused)
                wrong << QStringLiteral("Tab onto \"%1\" told \"%2\" last").arg(focused, last);
        }
        EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
        // Only the control Qt focused (with the tab a tab bar shows current) is read focused.
        const kvxtest::AccessibleTree tree = kvxtest::ReadAccessibleTree(&error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        QStringList focusedObjects;
        for (int i = 0; i < tree.objects.size(); ++i)
            if (tree.objects[i].is("focused") && tree.objects[i].role != QLatin1String("page tab"))
                focusedObjects << tree.pathOf(i);
        EXPECT_LE(focusedObjects.size(), 1) << focusedObjects.join(u'\n').toStdString();
    }));
}

INSTANTIATE_TEST_SUITE_P(, AtSpiFocusEvents,
                         ::testing::Values(TabWindowCase{"customerList", "B_B_CustomerList"},
                                           TabWindowCase{"goodsList", "B_B_GoodsList"},
                                           TabWindowCase{"staffList", "B_B_StaffList"},
                                           TabWindowCase{"systemLog", "B_S_SysLog"},
                                           TabWindowCase{"noteQuery", "B_Y_BillCx"},
                                           TabWindowCase{"detailStatistics", "B_Y_BillMxTj"},
                                           TabWindowCase{"summaryStatistics", "B_Y_BillHzTj"},
                                           TabWindowCase{"newNote", "B_Y_NewShd"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// Tab from link to link of the navigation page tells the client each link focused, by its name.
TEST_F(AtSpiFocus, tabOnTheNavigationPageTellsEachLinkFocused) {
    KVX_UNDER_WINDOW_MANAGER_AND_AT_SPI();
    auto* page = main->findChild<QTextBrowser*>(QStringLiteral("CppWebBrowser1"));
    ASSERT_NE(page, nullptr);
    QApplication::setActiveWindow(main);
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    page->setFocus(Qt::OtherFocusReason);
    kvxtest::AccessibleFocusListener listener;
    QString error;
    ASSERT_TRUE(listener.start(&error)) << error.toStdString();
    listener.take(&error);
    QStringList links;
    for (int i = 0; i < 3 && QApplication::focusWidget() == page; ++i) {
        ASSERT_TRUE(kvxtest::pressSystemKeys(QStringLiteral("Tab")));
        for (const kvxtest::AccessibleFocusEvent& e : listener.take(&error))
            if (e.gained && e.role == QLatin1String("link"))
                links << e.name;
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    ASSERT_FALSE(links.isEmpty()) << "Tab on the page told no link focused";
    for (const QString& link : links)
        EXPECT_FALSE(link.trimmed().isEmpty());
}

} // namespace
