// The windows as an assistive client reaches them: through the accessible tree of the running program.

#include "bills/AA_ModalAdd1.h"
#include "bills/NoteCommands.h"
#include "bills/SS_SaleInfo1.h"
#include "core/AppGlobals.h"
#include "core/MyAnonymousProcedure.h"
#include "masterdata/AA_CompanyEdit1.h"
#include "masterdata/AA_CompanyList.h"
#include "masterdata/MasterDataCommands.h"
#include "platform/db/Connection.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PopupEdit.h"
#include "queries/QueryCommands.h"
#include "queries/SS_SaleQuery1.h"
#include "shell/Clt_LoginUser.h"
#include "shell/KVX91Clt.h"
#include "shell/Main.h"
#include "shell/MainCommands.h"
#include "shell/XT_Welcome.h"
#include "support/LoginDriver.h"
#include "support/MessageRecorder.h"
#include "support/PrivateRuntimeFolder.h"
#include "support/TempAppFolder.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

namespace {

using Visit = std::function<void(QAccessibleInterface*)>;

// Visits a node before its children and the children in index order, so the first match a visitor
// keeps is the first in tree order. A null node is skipped, which lets callers pass on whatever
// child() returns. A visitor cannot stop the walk; it can only ignore the later nodes.
void walk(QAccessibleInterface* node, const Visit& visit) {
    if (!node)
        return;
    visit(node);
    for (int i = 0; i < node->childCount(); ++i)
        walk(node->child(i), visit);
}

bool isBox(QAccessibleInterface* node) {
    const QAccessible::Role role = node->role();
    if (role != QAccessible::EditableText && role != QAccessible::ComboBox && role != QAccessible::SpinBox)
        return false;
    // The line inside a combo or spin box is part of that box.
    const QAccessibleInterface* parent = node->parent();
    // A node without a parent counts as a box of its own. An editable line whose parent is a combo
    // or spin box does not, otherwise one box on the screen would be checked twice, the second
    // time without a caption of its own.
    return !parent || (parent->role() != QAccessible::ComboBox && parent->role() != QAccessible::SpinBox);
}

// What a screen reader says a box is: the label it is labelled by, else its own name.
QString captionOf(QAccessibleInterface* box) {
    // Each relation is a pair of the related interface and the kind of relation, so first().first
    // is the interface of the first label. Further labels are ignored.
    const auto labels = box->relations(QAccessible::Label);
    if (!labels.isEmpty())
        return labels.first().first->text(QAccessible::Name);
    return box->text(QAccessible::Name);
}

struct Caption {
    const char* caption;
    const char* box; // object name
};

// Finds each box by its caption in the window's accessible tree; every box shown carries a caption, and
// every button inside a box (a drop-down) a name.
void expectBoxesByCaption(QWidget* window, const std::vector<Caption>& expected) {
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(window);
    ASSERT_NE(root, nullptr);
    // Two boxes with the same caption share one entry: insert() replaces the earlier name, so the
    // box later in the tree is the one compared.
    QMap<QString, QString> found; // caption -> object name
    QStringList uncaptioned, unnamedButtons;
    walk(root, [&](QAccessibleInterface* node) {
        // Leaves out only this node; walk still goes on to its children, which are judged by their
        // own state.
        if (node->state().invisible)
            return;
        if (isBox(node)) {
            const QString caption = captionOf(node);
            const QString name = node->object() ? node->object()->objectName() : QString();
            if (caption.trimmed().isEmpty())
                uncaptioned << name + QStringLiteral("(") + node->object()->metaObject()->className() +
                                   QStringLiteral(")");
            else
                found.insert(caption, name);
        }
        // A blank name counts as none. Only a button directly inside a box is held to this rule;
        // buttons elsewhere in the window are not looked at here.
        if (node->role() == QAccessible::Button && node->text(QAccessible::Name).trimmed().isEmpty() &&
            node->parent() && isBox(node->parent()))
            unnamedButtons << node->parent()->object()->objectName();
    });
    for (const Caption& c : expected) {
        const QString caption = QString::fromUtf8(c.caption);
        // A caption that was not found compares as "(none)", so the failure names the missing
        // caption and the remaining captions are still checked.
        EXPECT_EQ(found.value(caption, QStringLiteral("(none)")).toStdString(), c.box) << c.caption;
    }
    EXPECT_TRUE(uncaptioned.isEmpty()) << uncaptioned.join(", ").toStdString();
    EXPECT_TRUE(unnamedButtons.isEmpty()) << unnamedButtons.join(", ").toStdString();
}

// Runs each test against a started program with an administrator logged in. The members are
// constructed before SetUp, so the folder and the login driver are in place when StartProgram
// needs them; SetUp registers the commands and starts the program, the tests open their windows
// with openTab, and TearDown lets the workers finish before it shuts the program down.
class AccessibleTree : public ::testing::Test {
protected:
    kvxtest::TempAppFolder folder;
    kvxtest::MessageRecorder messages;
    kvxtest::PrivateRuntimeFolder runtime;
    bool loginWalked = false;
    // The callback gets the login dialog while StartProgram is still running in SetUp. It has to
    // look at the boxes first, since typeAndLogIn completes the login, after which there is no
    // dialog left to walk.
    kvxtest::LoginDriver login{[this](TFrm_Clt_LoginUser& dialog) {
        expectBoxesByCaption(&dialog, {{"操作员：", "Box_LoginUser"}, {"密   码：", "MaskEdit1"}});
        // Records that the callback got this far. A wrong caption is reported by
        // expectBoxesByCaption itself and does not keep this flag from being set.
        loginWalked = true;
        kvxtest::LoginDriver::typeAndLogIn(dialog, QStringLiteral("管理员"), {});
    }};
    TFrm_Main* main = nullptr;

    void SetUp() override {
        ASSERT_TRUE(runtime.isReady());
        CurrentOperatorName = QStringLiteral("管理员");
        CurrentRoleText = QStringLiteral("管理员权限");
        // openTab reaches the windows through command names, so the commands are registered before
        // any test body can run one.
        RegisterNoteCommands();
        RegisterQueryCommands();
        RegisterMasterDataCommands();
        main = StartProgram(folder.path());
        ASSERT_NE(main, nullptr);
        WaitForWorkers();
    }
    void TearDown() override {
        WaitForWorkers();
        // GoogleTest calls TearDown even after a fatal failure in SetUp, and then main can still
        // be null.
        if (main)
            for (QWidget* child : main->ChildWindows())
                if (auto* note = qobject_cast<TFrm_AA_ModalAdd1*>(child); note && note->BillFrame)
                    note->BillFrame->Saved = 1; // closes without asking
        CurrentRoleText.clear();
        ShutdownProgram();
    }
    // Runs a main window command and returns the first child window of the wanted type, or null if
    // there is none, which callers have to check. EXPECT_TRUE is used because the ASSERT macros
    // return without a value and so do not compile in a function that returns one. If a window of
    // that type was open before, it may be the one returned.
    template <class Window> Window* openTab(const char* command) {
        EXPECT_TRUE(RunMainCommand(*main, QString::fromLatin1(command)));
        WaitForWorkers();
        for (QWidget* child : main->ChildWindows())
            if (auto* window = qobject_cast<Window*>(child))
                return window;
        return nullptr;
    }
};

TEST_F(AccessibleTree, TheLoginFindsItsBoxesByTheirCaptions) {
    // The captions themselves were checked during SetUp; this makes sure that the check really
    // took place and was not passed over because no login dialog came up.
    EXPECT_TRUE(loginWalked);
}

TEST_F(AccessibleTree, TheNoteEditorFindsItsHeaderBoxesByTheirCaptions) {
    auto* note = openTab<TFrm_AA_ModalAdd1>("B_Y_NewShd");
    ASSERT_NE(note, nullptr);
    expectBoxesByCaption(note, {{"开单日期：", "DateTimePicker1"},
                                {"单据编号：", "Edit1"},
                                {"开单人：", "EditOP"},
                                {"客户名称：", "Box_Company"},
                                {"联系人：", "Edit5"},
                                {"联系电话：", "Edit3"},
                                {"地址：", "Edit4"},
                                {"合同号码：", "Edit8"},
                                {"客户订单：", "Edit9"},
                                {"发票号码：", "Edit10"},
                                {"送货批号：", "Box_Batchno"},
                                {"交货方式：", "Box_Deliverytype"},
                                {"送货车号：", "Box_Carno"},
                                {"主管：", "Box_ZG"},
                                {"会计：", "Box_KJ"},
                                {"收款人：", "Box_SKR"},
                                {"业务员：", "Box_YWY"},
                                {"业务部门：", "Box_Department"},
                                {"收款方式：", "Box_SKFS"},
                                {"备注：", "Edit2"}});
}

// The first interface below the node whose name is the text and whose role is the role.
QAccessibleInterface* findNamed(QAccessibleInterface* root, QAccessible::Role role, const QString& name) {
    // The walk runs to its end in any case; the test of found keeps the first match in tree order
    // from being replaced by a later one. Null means that no node has both the role and the exact
    // name.
    QAccessibleInterface* found = nullptr;
    walk(root, [&](QAccessibleInterface* node) {
        if (!found && node->role() == role && node->text(QAccessible::Name) == name)
            found = node;
    });
    return found;
}

TEST_F(AccessibleTree, TheCustomerPickerOpensFromItsBoxLiesInTheWindowTreeAndPicksARow) {
    {
        // The customer has to be in the data file before the editor opens and its picker reads the
        // list. The inner scope ends the connection's life before the program goes on to use the
        // same file.
        db::Connection data(folder.dataFile());
        data.execute(
            "insert into aa_company(companyid,tablecode,name,useflag) values(2,'KH0002','李四建材',0)");
    }
    auto* note = openTab<TFrm_AA_ModalAdd1>("B_Y_NewShd");
    ASSERT_NE(note, nullptr);
    auto* box = note->findChild<ui::PopupEdit*>("Box_Company");
    ASSERT_NE(box, nullptr);
    QAccessibleInterface* combo = QAccessible::queryAccessibleInterface(box);
    ASSERT_EQ(combo->role(), QAccessible::ComboBox);
    EXPECT_EQ(captionOf(combo), QStringLiteral("客户名称："));
    // The box is opened only through its accessible action, as an assistive client would do it,
    // and not by a mouse click or a call on the widget.
    ASSERT_TRUE(combo->actionInterface());
    EXPECT_TRUE(
        combo->actionInterface()->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
    combo->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    WaitForWorkers();
    ASSERT_TRUE(box->isDroppedDown());
    // The open panel is the box's last child, and its list of customers is a table in it.
    QAccessibleInterface* panel = combo->child(combo->childCount() - 1);
    // Checked before the panel is used: child() gives null for an index it does not have. The two
    // checks after it look at the link from both sides, from the combo down to the panel's widget
    // and from the panel back up to the combo.
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->object(), box->popupPanel());
    EXPECT_EQ(panel->parent(), combo);
    QAccessibleInterface* table = nullptr;
    walk(panel, [&](QAccessibleInterface* node) {
        if (!table && node->role() == QAccessible::Table)
            table = node;
    });
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(table->tableInterface());
    ASSERT_GE(table->tableInterface()->rowCount(), 1);
    // The panel's search box says what it is for.
    QStringList unnamedBoxes;
    walk(panel, [&](QAccessibleInterface* node) {
        if (node->role() == QAccessible::EditableText && !node->state().invisible &&
            node->text(QAccessible::Name).isEmpty())
            unnamedBoxes << node->object()->objectName();
    });
    EXPECT_TRUE(unnamedBoxes.isEmpty()) << unnamedBoxes.join(", ").toStdString();
    // A client selects the customer's row and presses the panel.
    int row = -1;
    // Compares cell names, not model data, so the row is found by what a client can read. The
    // outer loop ends once row is set; the value -1 stays when no cell carries the name, and the
    // assertion below stops the test before it selects a row that does not exist.
    for (int r = 0; r < table->tableInterface()->rowCount() && row < 0; ++r)
        for (int c = 0; c < table->tableInterface()->columnCount(); ++c)
            if (QAccessibleInterface* cell = table->tableInterface()->cellAt(r, c);
                cell && cell->text(QAccessible::Name) == QStringLiteral("李四建材"))
                row = r;
    ASSERT_GE(row, 0);
    // Selecting the row alone does not finish the choice; the press action on the panel takes it
    // over. The box must then show the customer's name and be closed again.
    table->tableInterface()->selectRow(row);
    ASSERT_TRUE(panel->actionInterface());
    panel->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    WaitForWorkers();
    EXPECT_EQ(box->text(), QStringLiteral("李四建材"));
    EXPECT_FALSE(box->isDroppedDown());
    // The box is now named after the customer it shows, and still captioned by its label.
    EXPECT_EQ(combo->text(QAccessible::Name), QStringLiteral("李四建材"));
    EXPECT_EQ(combo->text(QAccessible::Value), QStringLiteral("李四建材"));
    EXPECT_EQ(captionOf(combo), QStringLiteral("客户名称："));
}

// A picker box is heard as Qt's own combo box beside it is: by what it shows, else by its caption.
TEST_F(AccessibleTree, ThePickerBoxesOfTheNoteAreNamedAfterWhatTheyShowAsQtsComboBoxesAre) {
    auto* note = openTab<TFrm_AA_ModalAdd1>("B_Y_NewShd");
    ASSERT_NE(note, nullptr);
    TFrm_SS_SaleInfo1* frame = note->BillFrame;
    // The reference box is a plain Qt combo box set to its second entry, index 1, which is "转账".
    QComboBox qtBox;
    qtBox.addItems({QStringLiteral("现金"), QStringLiteral("转账")});
    qtBox.setCurrentIndex(1);
    QAccessibleInterface* qt = QAccessible::queryAccessibleInterface(&qtBox);
    // Pins down Qt's own behaviour first. Should Qt name a combo box differently, the test stops
    // here and does not blame the picker boxes for it.
    ASSERT_EQ(qt->text(QAccessible::Name), QStringLiteral("转账"));
    const std::pair<ui::PopupEdit*, const char*> boxes[] = {
        {frame->Box_SKFS, "收款方式："}, {frame->Box_ZG, "主管："}, {frame->Box_Company, "客户名称："}};
    for (const auto& [box, caption] : boxes) {
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(box);
        // The text is the one the Qt box shows, so both names can be compared directly. The name
        // and the value follow the text, while the caption found through the label must stay as it
        // was.
        box->setText(QStringLiteral("转账"));
        EXPECT_EQ(node->text(QAccessible::Name), qt->text(QAccessible::Name)) << caption;
        EXPECT_EQ(node->text(QAccessible::Value), QStringLiteral("转账")) << caption;
        EXPECT_EQ(captionOf(node), QString::fromUtf8(caption));
        // With nothing to show, the name falls back to the caption but the value must be empty: a
        // client then hears which box it is without taking the caption for its content.
        box->clearValue();
        EXPECT_EQ(node->text(QAccessible::Name), QString::fromUtf8(caption)) << "an empty box is its caption";
        EXPECT_EQ(node->text(QAccessible::Value), QString()) << caption;
    }
}

// The first table below the node.
QAccessibleInterface* findTable(QAccessibleInterface* root) {
    QAccessibleInterface* table = nullptr;
    walk(root, [&](QAccessibleInterface* node) {
        if (!table && node->role() == QAccessible::Table)
            table = node;
    });
    return table;
}

// The menu a step opens, its items' captions; the menu is closed again.
QStringList menuOpenedBy(const std::function<void()>& step) {
    QStringList items;
    // Set before the step, because a step that runs the menu in an event loop of its own does not
    // return until the menu is closed. The timer fires inside that loop, reads the captions and
    // closes the menu, which lets the step return.
    QTimer::singleShot(0, [&] {
        if (auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (const QAction* action : shown->actions())
                items << action->text();
            shown->close();
        }
    });
    step();
    // Gives the timer time to fire when the step returned at once. The callback refers to the
    // local items, so it has to run before this function ends. If no menu came up, the list stays
    // empty.
    QTest::qWait(50);
    return items;
}

TEST_F(AccessibleTree, AListOpensItsContextMenuThroughItsMenuActionAndACellsMenuAction) {
    auto* query = openTab<TFrm_SS_SaleQuery1>("B_Y_BillCx");
    ASSERT_NE(query, nullptr);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(query->cxGDBTV_M);
    ASSERT_EQ(list->role(), QAccessible::Table);
    ASSERT_TRUE(list->actionInterface());
    const QString showMenu = QAccessibleActionInterface::showMenuAction();
    // Checks that the action is offered before it is used, so a missing action fails here and not
    // as an empty menu further down.
    ASSERT_TRUE(list->actionInterface()->actionNames().contains(showMenu));
    EXPECT_TRUE(
        menuOpenedBy([&] { list->actionInterface()->doAction(showMenu); }).contains(QStringLiteral("作废")));
    // The detail list of the same window offers the same at a cell.
    QAccessibleInterface* details = QAccessible::queryAccessibleInterface(query->cxGDBTV_D1);
    ASSERT_TRUE(details->actionInterface());
    EXPECT_FALSE(menuOpenedBy([&] { details->actionInterface()->doAction(showMenu); }).isEmpty());
}

TEST_F(AccessibleTree, TheNoteRowsMoveFromCellToCellThroughTheCellsFocusAction) {
    auto* note = openTab<TFrm_AA_ModalAdd1>("B_Y_NewShd");
    ASSERT_NE(note, nullptr);
    ui::GridView* rows = note->BillFrame->cxGDBTV_D1;
    // The moves below need a second row. The assertion inside the loop also ends the test when a
    // row cannot be added, as the loop would otherwise never finish.
    while (rows->model()->rowCount() < 2)
        ASSERT_TRUE(note->BillFrame->AppendDefaultRow());
    QAccessibleInterface* grid = findTable(QAccessible::queryAccessibleInterface(note));
    ASSERT_NE(grid, nullptr);
    // findTable returns the first table in the window's tree; this makes sure it is the grid of
    // the note rows before anything is compared with it.
    ASSERT_EQ(grid->object(), rows);
    QAccessibleTableInterface* table = grid->tableInterface();
    ASSERT_TRUE(table);
    ASSERT_GE(table->rowCount(), 2);
    ASSERT_GE(table->columnCount(), 2);
    // The table's columns are the shown ones, in the order shown, under their captions.
    QList<int> shown;
    // Goes by position on the screen and keeps the model's column number. If the model's column 0
    // is hidden and columns 2 and 1 are shown in that order, shown is {2, 1}, and table column 0
    // stands for model column 2.
    for (int visual = 0; visual < rows->horizontalHeader()->count(); ++visual)
        if (const int logical = rows->horizontalHeader()->logicalIndex(visual);
            !rows->isColumnHidden(logical))
            shown << logical;
    ASSERT_EQ(table->columnCount(), shown.size());
    for (int c = 0; c < table->columnCount(); ++c)
        EXPECT_EQ(table->columnDescription(c),
                  rows->model()->headerData(shown[c], Qt::Horizontal).toString());
    // The cells an operator types into (the grid passes over the others).
    QList<int> typed;
    // typed holds column numbers of the accessible table, and shown[c] turns them into model
    // columns for the flags. Mixing the two up would pick wrong cells as soon as a column is
    // hidden or moved.
    for (int c = 0; c < shown.size(); ++c)
        if (rows->model()->flags(rows->model()->index(0, shown[c])) & Qt::ItemIsEditable)
            typed << c;
    ASSERT_GE(typed.size(), 2);
    const QString focus = QAccessibleActionInterface::setFocusAction();
    // Each step goes to a different row than the one before (1, 0, 1), so the current cell has to
    // move each time and a focus action that does nothing is noticed. The columns go from the
    // second editable one to the last and then back to the first.
    for (const auto& [row, column] :
         {std::pair{1, typed[1]}, std::pair{0, typed.last()}, std::pair{1, typed[0]}}) {
        QAccessibleInterface* cell = table->cellAt(row, column);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->role(), QAccessible::Cell);
        EXPECT_EQ(cell->parent(), grid);
        // The cell's index among the grid's children must lead back to the same interface, so a
        // client can go from parent to child and back without losing its place.
        EXPECT_EQ(grid->child(grid->indexOfChild(cell)), cell);
        ASSERT_TRUE(cell->actionInterface());
        ASSERT_TRUE(cell->actionInterface()->actionNames().contains(focus));
        cell->actionInterface()->doAction(focus);
        // The view counts in model columns, hence shown[column]; the cell's own interface below
        // counts in table columns, hence plain column. The row is the same in both.
        EXPECT_EQ(rows->currentIndex().row(), row);
        EXPECT_EQ(rows->currentIndex().column(), shown[column]);
        EXPECT_EQ(cell->tableCellInterface()->rowIndex(), row);
        EXPECT_EQ(cell->tableCellInterface()->columnIndex(), column);
        EXPECT_EQ(cell->text(QAccessible::Name), rows->shownText(rows->currentIndex()));
        EXPECT_TRUE(cell->state().active);
        EXPECT_TRUE(rows->hasFocus());
        // The keyboard focus stays on the grid widget, and the grid reports the current cell as
        // its focused child; that is how a client learns which cell is meant.
        EXPECT_EQ(grid->focusChild(), cell);
    }
}

TEST_F(AccessibleTree, TheNavigationPageOffersItsLinksAndFollowsThem) {
    auto* page = main->findChild<TFrm_XT_Welcome*>();
    ASSERT_NE(page, nullptr);
    QAccessibleInterface* browser = QAccessible::queryAccessibleInterface(page->CppWebBrowser1);
    // Collected in child order and compared as a whole list, so a missing, additional or moved
    // link fails, not only a misspelled one.
    QStringList names;
    for (int i = 0; i < browser->childCount(); ++i)
        if (browser->child(i)->role() == QAccessible::Link)
            names << browser->child(i)->text(QAccessible::Name);
    EXPECT_EQ(names,
              (QStringList{"客户目录", "批量导入送货单", "系统设置", "送货开单", "单据查询",
                           "单据明细统计(对账明细)", "我的设置", "产品目录", "单据汇总统计", "打印配置"}));
    QAccessibleInterface* newNote = findNamed(browser, QAccessible::Link, QStringLiteral("送货开单"));
    ASSERT_NE(newNote, nullptr);
    EXPECT_EQ(newNote->parent(), browser);
    ASSERT_TRUE(newNote->actionInterface());
    newNote->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    WaitForWorkers();
    bool opened = false;
    // Keeps true once a note editor was seen, whatever windows follow it in the list.
    for (QWidget* child : main->ChildWindows())
        opened = opened || qobject_cast<TFrm_AA_ModalAdd1*>(child);
    EXPECT_TRUE(opened);
}

TEST_F(AccessibleTree, ACellEditorOfTheNoteRowsIsNamedAfterItsColumnAndRow) {
    auto* note = openTab<TFrm_AA_ModalAdd1>("B_Y_NewShd");
    ASSERT_NE(note, nullptr);
    ui::GridView* rows = note->BillFrame->cxGDBTV_D1;
    QAbstractItemModel* model = rows->model();
    // A row is needed to edit in. It is added with the window's own button, and only if the new
    // note does not already have one.
    if (model->rowCount() == 0)
        note->BillFrame->SpBtAdd->click();
    ASSERT_GT(model->rowCount(), 0);
    // Here the column is the model's own number, not one of the accessible table: the first column
    // that is shown and can be edited in row 0. It stays -1 if there is none.
    int column = -1;
    for (int c = 0; c < model->columnCount() && column < 0; ++c)
        if (!rows->isColumnHidden(c) && (model->flags(model->index(0, c)) & Qt::ItemIsEditable))
            column = c;
    ASSERT_GE(column, 0);
    rows->setFocus();
    rows->setCurrentIndex(model->index(0, column));
    rows->edit(model->index(0, column));
    // Opening an editor moves the keyboard focus to it, so the focused widget is the way to get
    // hold of it. If the focus is still on the grid, no editor was opened, and the next line ends
    // the test.
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, rows);
    QAccessibleInterface* cell = QAccessible::queryAccessibleInterface(editor);
    EXPECT_EQ(cell->text(QAccessible::Name), model->headerData(column, Qt::Horizontal).toString());
    // The spoken row number starts at 1, so the model's row 0 is "第1行".
    EXPECT_EQ(cell->text(QAccessible::Description), QStringLiteral("第1行"));
}

TEST_F(AccessibleTree, TheNoteQueryFindsItsSearchBoxesAndOpensItsListMenuFromTheKeyboard) {
    auto* query = openTab<TFrm_SS_SaleQuery1>("B_Y_BillCx");
    ASSERT_NE(query, nullptr);
    expectBoxesByCaption(query, {{"字段名：", "ComboBox1"}, {"条件：", "Edit1"}});
    // Shift+F10 on the list opens its context menu, as the Menu key does.
    query->cxGDBTV_M->setFocus();
    QMenu* shown = nullptr;
    // Has to be set before the key is sent, since the menu may hold up keyClick until it is
    // closed. The pointer stays null when no menu appeared, and the assertion after the wait
    // reports that.
    QTimer::singleShot(0, [&] {
        shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (shown)
            shown->close();
    });
    QTest::keyClick(query->cxGDBTV_M, Qt::Key_F10, Qt::ShiftModifier);
    QTest::qWait(50);
    ASSERT_NE(shown, nullptr);
    QStringList items;
    for (const QAction* action : shown->actions())
        items << action->text();
    EXPECT_TRUE(items.contains(QStringLiteral("作废"))) << items.join(",").toStdString();
}

TEST_F(AccessibleTree, TheCustomerEditorFindsItsBoxesByTheirCaptions) {
    bool walked = false;
    // The customer editor is modal and holds up the click that opens it, so the checks have to run
    // from a timer while the editor is open.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* editor = qobject_cast<TFrm_AA_CompanyEdit1*>(QApplication::activeModalWidget());
        // Each tick returns until the editor is the active modal window, is enabled and no worker
        // is running; only then are its boxes ready to be looked at. The ticks while the list
        // window is still opening end here too.
        if (!editor || !editor->isEnabled() || RunningWorkerCount() > 0)
            return;
        // Stopped before the checks, so that no later tick can run them a second time.
        poll.stop();
        expectBoxesByCaption(editor, {{"客户名称：", "Edit1"},
                                      {"助记码：", "Edit2"},
                                      {"客户编号：", "Edit3"},
                                      {"联系电话：", "Edit4"},
                                      {"联系人：", "Edit5"},
                                      {"微信：", "Edit6"},
                                      {"邮编：", "Edit7"},
                                      {"地址：", "Edit8"},
                                      {"网址：", "Edit9"},
                                      {"邮箱：", "Edit10"},
                                      {"QQ：", "Edit11"},
                                      {"客户区域：", "Box_Carea"},
                                      {"折扣：", "Edit12"},
                                      {"使用价格：", "Box_Useprice"},
                                      {"备注：", "Memo1"}});
        walked = true;
        // Closes the editor without saving and so lets the click on the add button return.
        editor->reject();
    });
    poll.start(20);
    auto* list = openTab<TFrm_AA_CompanyList>("B_B_CustomerList");
    ASSERT_NE(list, nullptr);
    list->SpBtAdd->click();
    // Reached only after the editor has closed; a click that opened no editor leaves walked false
    // and fails here.
    EXPECT_TRUE(walked);
}

// What a screen reader hears of a grid's columns, set beside Qt's own table over the same model: the grid
// is named after its window; each shown column's cells name their column's header cell, which carries the
// column's caption and stands among the grid's children where Qt's table has it, and so does each cell.
void expectColumnHeadersAsQtsTable(QWidget* window, ui::GridView* view) {
    // The window title and the grid's object name go with the messages, as the same checks run for
    // more than one grid.
    const std::string where =
        (window->windowTitle() + QStringLiteral(" ") + view->objectName()).toStdString();
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(view);
    ASSERT_NE(grid, nullptr) << where;
    EXPECT_EQ(grid->text(QAccessible::Name), window->windowTitle()) << where;
    QAccessibleTableInterface* table = grid->tableInterface();
    ASSERT_TRUE(table) << where;
    // The reference table shows the same model with no column hidden or moved, so its columns are
    // the model's columns and can be looked up with the logical number.
    QTableView qtView;
    qtView.setModel(view->model());
    QAccessibleInterface* qt = QAccessible::queryAccessibleInterface(&qtView);
    ASSERT_TRUE(qt && qt->tableInterface());
    ASSERT_GE(table->columnCount(), 2) << where;
    const QHeaderView* header = view->horizontalHeader();
    int visual = 0;
    // column counts the shown columns, visual also the hidden ones. If the second position is
    // hidden, column 1 starts with visual 1, the inner loop moves it on to 2, and the next round
    // goes on from there with both raised by one.
    for (int column = 0; column < table->columnCount(); ++column, ++visual) {
        while (view->isColumnHidden(header->logicalIndex(visual)))
            ++visual;
        const int logical = header->logicalIndex(visual);
        const QString caption = view->model()->headerData(logical, Qt::Horizontal).toString();
        // The cell and the header cell of Qt's table for the same column.
        QAccessibleInterface* qtCell = qt->tableInterface()->cellAt(0, logical);
        ASSERT_NE(qtCell, nullptr) << where;
        QAccessibleInterface* qtHeader = qtCell->tableCellInterface()->columnHeaderCells().value(0);
        ASSERT_NE(qtHeader, nullptr) << where;
        // Makes sure the reference itself has the right header before the grid is measured against
        // it.
        ASSERT_EQ(qtHeader->text(QAccessible::Name), caption) << where;
        QAccessibleInterface* cell = table->cellAt(0, column);
        ASSERT_NE(cell, nullptr) << where << " column " << column;
        const QList<QAccessibleInterface*> headers = cell->tableCellInterface()->columnHeaderCells();
        ASSERT_EQ(headers.size(), 1) << where << " column " << column;
        QAccessibleInterface* heard = headers.first();
        EXPECT_EQ(heard->role(), QAccessible::ColumnHeader) << where;
        EXPECT_EQ(heard->text(QAccessible::Name), caption) << where << " column " << column;
        // Only the first column's header has to be visible; a header further right may be scrolled
        // out of view.
        if (column == 0)
            EXPECT_FALSE(heard->state().invisible) << where << " " << caption.toStdString();
        EXPECT_EQ(heard->parent(), grid) << where;
        // Hidden columns count in these positions, as Qt's table hides none. With three model
        // columns and both headers, the header of model column 1 is child 2, and its cell in row 0
        // is child 1 * 4 + 2 = 6.
        EXPECT_EQ(grid->indexOfChild(heard), qt->indexOfChild(qtHeader))
            << where << " " << caption.toStdString();
        EXPECT_EQ(grid->child(grid->indexOfChild(heard)), heard) << where;
        EXPECT_EQ(grid->indexOfChild(cell), qt->indexOfChild(qtCell))
            << where << " " << caption.toStdString();
        EXPECT_EQ(grid->child(grid->indexOfChild(cell)), cell) << where;
    }
    // Equal counts mean that the grid has no children beyond those of Qt's table and that hidden
    // columns keep their places.
    EXPECT_EQ(grid->childCount(), qt->childCount()) << where;
}

TEST_F(AccessibleTree, EveryGridIsNamedAfterItsWindowAndGivesTheHeaderOfEachColumn) {
    {
        db::Connection data(folder.dataFile());
        data.execute(
            "insert into aa_company(companyid,tablecode,name,useflag) values(2,'KH0002','李四建材',0)");
    }
    auto* note = openTab<TFrm_AA_ModalAdd1>("B_Y_NewShd");
    ASSERT_NE(note, nullptr);
    // The comparison reads the cells of row 0, so each grid needs at least one row: the note gets
    // one here, and the customer list has the customer inserted above.
    ASSERT_TRUE(note->BillFrame->AppendDefaultRow());
    expectColumnHeadersAsQtsTable(note, note->BillFrame->cxGDBTV_D1);
    auto* customers = openTab<TFrm_AA_CompanyList>("B_B_CustomerList");
    ASSERT_NE(customers, nullptr);
    ASSERT_GE(customers->cxGDBTV_M->model()->rowCount(), 1);
    expectColumnHeadersAsQtsTable(customers, customers->cxGDBTV_M);
}

} // namespace
