/*
 * Drives the staff editor through its widgets and checks the outcome in the database, in the
 * collected messages and in the opener's table. A test seeds members and rights, gets a shown
 * editor from editor(), changes boxes or clicks cells of the rights grid, and stores through
 * save(), which lets the pending work finish before anything is checked. A right is a seven-digit
 * code: 01, the module in three digits and the grid column in two, so module 3 with column 3 is
 * 0100303. The operator is the administrator until a test logs in somebody else, because the
 * rights in force are program-wide values.
 */
#include "StaffFixture.h"
#include "core/Rights.h"
#include "masterdata/RightsGrid.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/MemoEdit.h"
#include "platform/ui/PopupEdit.h"
#include "program/ProgramHooksSetup.h"
#include "shell/OperatorLogin.h"
#include "shell/TableCopy.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

namespace {

// Plays the window that opens the editor: a grid view over a staff table, whose current row tells
// an editor in mode 1 which member to edit.
class StaffEdit : public kvxtest::StaffTest {
protected:
    QWidget opener;
    ui::GridView* view = new ui::GridView(&opener);
    db::MemTable rows;

    void SetUp() override {
        StaffTest::SetUp();
        view->setTable(&rows);
    }
    void TearDown() override {
        // The view is a child of opener and lives until opener goes, while rows is declared later
        // and so is destroyed first. Detaching here keeps the view from pointing at a dead table.
        view->setTable(nullptr);
        StaffTest::TearDown();
    }
    // The query fills a temporary table that is then copied into rows, so the view keeps the same
    // table object however often a test reloads.
    void loadRows() {
        db::MemTable loaded;
        LoadQuery(loaded, QueryMode::AllRows, "aa_staff a", STAFF_EDIT_COLUMNS, "staffid asc", 1, {});
        CopyMemTable(loaded, rows);
    }
    // Shows an editor on a new member (0) or on the member of the key (1) and runs its loads.
    std::unique_ptr<TFrm_AA_StaffEdit1> editor(int openMode, qint64 key = 0) {
        // Reloaded for each editor, so a second one in the same test starts from what an earlier
        // save wrote. It has to come before locate(), which can find only loaded rows.
        loadRows();
        if (openMode == 1)
            EXPECT_TRUE(rows.locate("staffid", key));
        auto e = std::make_unique<TFrm_AA_StaffEdit1>(&opener);
        // Mode and view are set before show(), so the loads that settle() runs find them in place.
        e->OpenMode = openMode;
        e->OpenerView = view;
        e->show();
        settle();
        // Brings the rights page to the front and lets it be laid out; click() and the size checks
        // rely on real cell rectangles.
        e->PageControl1->setCurrentWidget(e->TabSheet2);
        QApplication::processEvents();
        return e;
    }
    // Modules count from 1 and model rows from 0, hence module - 1. Columns are passed unchanged:
    // 0 is the row number, 1 the module name, 2 to 9 the operations.
    static void click(TRightsGrid* grid, int module, int column, Qt::MouseButton button = Qt::LeftButton) {
        const QModelIndex at = grid->model()->index(module - 1, column);
        // Scrolling comes before visualRect() is taken, so that the centre that is clicked lies
        // inside the viewport.
        grid->scrollTo(at);
        QTest::mouseClick(grid->viewport(), button, {}, grid->visualRect(at).center());
    }
    static void save(TFrm_AA_StaffEdit1& e) {
        e.BitBtn2->click();
        settle();
    }
};

TEST_F(StaffEdit, ANewMemberAndTheRightsTickedAreSavedTogether) {
    auto e = editor(0);
    EXPECT_EQ(e->windowTitle(), "员工资料");
    EXPECT_TRUE(e->CB_DL->isChecked());
    EXPECT_TRUE(e->CB_SKR->isChecked());
    for (QCheckBox* flag : {e->CB_LZ, e->CB_ZG, e->CB_KJ, e->CB_YWY, e->CB_GLY})
        EXPECT_FALSE(flag->isChecked()) << flag->objectName().toStdString();
    // The education box is checked for its ten entries after the loads have run.
    EXPECT_EQ(e->Box_EDU->count(), 10);
    // The apostrophe in the name proves that the text reaches the database as a value and does not
    // end an SQL literal.
    e->Edit1->setText("张'三");
    click(e->StringGrid1, 3, 3);  // 员工目录 新增
    click(e->StringGrid1, 10, 2); // 送货开单 浏览
    // Two clicks on one cell cancel out, so 0101209 must be missing from the rights read back
    // below.
    click(e->StringGrid1, 12, 9); // 单据查询 反作废, then cleared again: nothing is sent for it
    click(e->StringGrid1, 12, 9);
    save(*e);
    EXPECT_FALSE(e->isVisible());
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.lastText().toStdString();
    const qint64 id = scalar("select staffid from aa_staff where name=?", {"张'三"}).toLongLong();
    // The administrator holds key 1, so a new member's key is higher. If no row was found the
    // value is 0 and the test stops here.
    ASSERT_GT(id, 1);
    // The number box was left untouched; with 0001 taken by the administrator, the saved number is
    // the next one.
    EXPECT_EQ(staffValue(id, "tablecode").toString(), "0002");
    EXPECT_EQ(staffValue(id, "loginflag").toInt(), 1);
    EXPECT_EQ(staffValue(id, "sk_flag").toInt(), 1);
    EXPECT_EQ(staffValue(id, "gly_flag").toInt(), 0);
    EXPECT_TRUE(staffValue(id, "loginpwd").isNull()) << "a new member has no password, and none is written";
    EXPECT_TRUE(staffValue(id, "birthday").isNull());
    EXPECT_EQ(staffValue(id, "startdate").toString(), QDate::currentDate().toString("yyyy-MM-dd"));
    EXPECT_EQ(rightsOf(id), (QStringList{"0100303", "0101002"}));
    // The save also reaches the opener's table: it held the administrator alone, and now the new
    // member is its last row.
    ASSERT_EQ(rows.rowCount(), 2);
    rows.last();
    EXPECT_EQ(rows.text("name"), "张'三");
}

// The operations stand in columns of 80 and the editor shows every cell of the grid without scrolling.
// The editor's own boxes show no hint texts; the picker's search box keeps its own.
TEST_F(StaffEdit, TheBoxesShowNoHintTexts) {
    auto e = editor(0);
    for (const QLineEdit* box : e->findChildren<QLineEdit*>())
        if (!e->PL_OneQuery->isAncestorOf(box))
            EXPECT_EQ(box->placeholderText(), QString()) << box->objectName().toStdString();
}

TEST_F(StaffEdit, TheWholeRightsGridIsInSight) {
    auto e = editor(0);
    TRightsGrid* g = e->StringGrid1;
    // The last column is left out of the exact check, as it may be wider than 80; it is tested for
    // the minimum below.
    for (int c = TRightsGrid::FirstOperationColumn; c < g->columnCount() - 1; ++c)
        EXPECT_EQ(g->columnWidth(c), 80) << c;
    EXPECT_GE(g->columnWidth(g->columnCount() - 1), 80);
    const QRect viewport = g->viewport()->rect();
    // Cell by cell, the whole rectangle must lie within the viewport, so a cell that is cut off at
    // the edge fails as well.
    for (int module = 1; module <= TRightsGrid::ModuleCount; ++module)
        for (int c = 0; c < g->columnCount(); ++c)
            EXPECT_TRUE(viewport.contains(g->visualRect(g->model()->index(module - 1, c))))
                << module << "," << c;
    EXPECT_EQ(g->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(g->horizontalScrollBar()->maximum(), 0);
}

TEST_F(StaffEdit, ADuplicateNumberIsRefusedAndNoRightIsWritten) {
    auto e = editor(0);
    e->Edit1->setText("李四");
    e->Edit3->setText("0001"); // the administrator's
    // Ticks the full grid, so that rights written in spite of the refusal would show in the count.
    e->StringGrid1->N4Click();
    save(*e);
    EXPECT_EQ(messages.texts(), QStringList{"员工编号重复！"});
    EXPECT_TRUE(e->isVisible());
    // Still the administrator alone: the refusal left neither a member nor a right behind, and the
    // editor stays open with its input.
    EXPECT_EQ(staffCount(), 1);
    EXPECT_EQ(scalar("select count(*) from xt_authoritydetail").toInt(), 0);
    // the next attempt with a free number sends the same rights
    e->Edit3->setText("0009");
    save(*e);
    const qint64 id = scalar("select staffid from aa_staff where tablecode='0009'").toLongLong();
    // 20 modules with 8 operations give 160 rights, so the ticks outlived the refused attempt.
    EXPECT_EQ(rightsOf(id).size(), 160);
}

TEST_F(StaffEdit, SaveNewTwiceGivesBothMembersTheSameRights) {
    auto e = editor(0);
    // Clicked once, before the loop. That both members end with 0100502 shows that saving with
    // BitBtn1 empties the name but keeps the ticks.
    click(e->StringGrid1, 5, 2);
    for (const char* name : {"甲", "乙"}) {
        e->Edit1->setText(QString::fromUtf8(name));
        e->BitBtn1->click();
        settle();
        EXPECT_TRUE(e->Edit1->text().isEmpty());
        EXPECT_TRUE(e->CB_DL->isChecked());
    }
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.lastText().toStdString();
    for (const char* name : {"甲", "乙"})
        EXPECT_EQ(
            rightsOf(
                scalar("select staffid from aa_staff where name=?", {QString::fromUtf8(name)}).toLongLong()),
            QStringList{"0100502"});
}

TEST_F(StaffEdit, TheBatchItemsActOnTheCellLastClickedAndARightClickChangesNothing) {
    auto e = editor(0);
    TRightsGrid* g = e->StringGrid1;
    EXPECT_EQ(g->rowCount(), 20);
    EXPECT_EQ(g->columnCount(), 10);
    EXPECT_EQ(g->horizontalHeaderItem(9)->text(), "反作废");
    EXPECT_EQ(g->item(16, 1)->text(), "恢复数据");
    const QList<QAction*> items = g->PopupMenu2->actions();
    QStringList captions;
    for (QAction* a : items)
        captions << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(captions, (QStringList{"添加所有权限", "清除所有权限", "-", "添加本行所有权限",
                                     "清除本行所有权限", "-", "添加本列所有权限", "清除本列所有权限"}));

    // Module 4 and column 5 make the code 0100405, which the checks below look for.
    click(g, 4, 5); // 客户分类 删除 ticked, and the current cell
    EXPECT_TRUE(g->IsTicked(4, 5));
    // a right click elsewhere opens the menu, toggles nothing and leaves the current cell
    click(g, 7, 3, Qt::RightButton);
    // The menu event is sent by hand to the cell just right-clicked: model row 6 is module 7. It
    // carries the position both within the viewport and on the screen.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, g->visualRect(g->model()->index(6, 3)).center(),
                           g->viewport()->mapToGlobal(g->visualRect(g->model()->index(6, 3)).center()));
    QApplication::sendEvent(g->viewport(), &menu);
    EXPECT_TRUE(g->PopupMenu2->isVisible());
    g->PopupMenu2->hide();
    EXPECT_FALSE(g->IsTicked(7, 3));
    EXPECT_TRUE(g->IsTicked(4, 5));
    EXPECT_EQ(g->CurrentModule(), 4);
    EXPECT_EQ(g->CurrentColumn(), 5);
    // a click on a module name or a row number toggles nothing
    click(g, 2, 1);
    click(g, 2, 0);
    EXPECT_EQ(g->TickedCodes(), QStringList{"0100405"});

    click(g, 4, 5); // current again, cleared
    // The batch steps are traced by count: filling row 4 gives 8, clearing column 5 takes one away
    // and leaves 7, and filling column 5 adds its 20 cells for 27. Clearing row 4 then removes 8
    // and leaves 19.
    g->N7Click();
    EXPECT_EQ(g->TickedCodes().size(), 8);
    g->N11Click(); // column 删除
    EXPECT_FALSE(g->IsTicked(4, 5));
    EXPECT_EQ(g->TickedCodes().size(), 7);
    g->N10Click();
    EXPECT_EQ(g->TickedCodes().size(), 7 + 20);
    g->N8Click();
    EXPECT_EQ(g->TickedCodes().size(), 19);
    g->N4Click();
    int added = 0, removed = 0;
    // This member has no stored rights, so with the grid full the 160 ticks all count as added.
    // Once N5Click() has cleared them, nothing differs and the function returns false.
    EXPECT_TRUE(g->CountChangedRights(&added, &removed));
    EXPECT_EQ(added, 160);
    g->N5Click();
    EXPECT_FALSE(g->CountChangedRights(&added, &removed));
    // Space toggles the current cell
    QTest::keyClick(g, Qt::Key_Space);
    EXPECT_EQ(g->TickedCodes(), QStringList{"0100405"});
}

TEST_F(StaffEdit, StoredRightsShowAndOddCodesAreSkippedAndSurviveTheSave) {
    // Of the eight codes, two fit the grid. The others fail on letters, on module 21 of 20, on
    // column 1 or 10 outside the operations 2 to 9, or on the leading 02.
    addStaff(2, "0002", "王五");
    for (const char* code :
         {"0100302", "abc", "01003x2", "0102102", "0100301", "0100310", "0200302", "0101503"})
        addRight(2, QString::fromUtf8(code));
    auto e = editor(1, 2);
    EXPECT_EQ(e->StringGrid1->TickedCodes(), (QStringList{"0100302", "0101503"}));
    // One stored right is cleared and one is added, so eight rows remain. The six codes the grid
    // cannot show must be among them, which a save that rewrote the whole set from the ticks would
    // lose.
    click(e->StringGrid1, 15, 3); // clears 打印配置 新增: exactly its row goes
    click(e->StringGrid1, 3, 3);
    save(*e);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.lastText().toStdString();
    EXPECT_EQ(rightsOf(2), (QStringList{"0100301", "0100302", "0100303", "0100310", "01003x2", "0102102",
                                        "0200302", "abc"}));
}

TEST_F(StaffEdit, SavedRightsAreInForceAtTheNextLogin) {
    addStaff(2, "0002", "赵六");
    auto e = editor(1, 2);
    click(e->StringGrid1, 8, 4); // 产品目录 修改
    save(*e);
    db::MemTable login, details;
    // addStaff() gives no password here, so the empty one is accepted; an empty result means that
    // the login succeeded.
    ASSERT_EQ(CheckLogin(login, "赵六", ""), "");
    // Replaces the administrator's program-wide values with the member's, after which HasRight()
    // answers for the new login.
    ApplyOperatorValues(ReadOperatorValues(login, details));
    EXPECT_EQ(CurrentRoleText, "其他权限");
    EXPECT_TRUE(HasRight("0100804"));
    EXPECT_FALSE(HasRight("0100803"));
}

TEST_F(StaffEdit, AnOperatorWithTheRightsRightCannotRaiseAnAdministratorNorGrantWhatTheyLack) {
    addStaff(2, "0002", "主管");
    addStaff(3, "0003", "新人");
    addRight(2, "0102003");
    // The codes held here decide the outcome: 0102003 shows the rights page, 0100303 may be passed
    // on, and 0100305 is missing.
    logInAs(2, "主管", {"0100302", "0100303", "0100304", "0102003"});
    auto e = editor(1, 3);
    EXPECT_TRUE(e->PageControl1->isTabVisible(1));
    EXPECT_FALSE(e->CB_GLY->isEnabled());
    e->CB_GLY->setChecked(true); // what the disabled box cannot do, a save must refuse as well
    save(*e);
    EXPECT_EQ(messages.lastText(), AdministratorFlagRefusal());
    EXPECT_EQ(staffValue(3, "gly_flag").toInt(), 0);
    e->CB_GLY->setChecked(false);
    click(e->StringGrid1, 3, 5); // 员工目录 删除: not held
    click(e->StringGrid1, 3, 3); // 员工目录 新增: held
    save(*e);
    EXPECT_EQ(messages.lastText(), GrantRefusal({"0100305"}));
    EXPECT_TRUE(messages.lastText().contains("员工目录【删除】"));
    // One right that is not held refuses the whole save, so the permitted 0100303 is not written
    // either.
    EXPECT_TRUE(rightsOf(3).isEmpty());
    // A second click takes the refused tick away, and the same editor can then save.
    click(e->StringGrid1, 3, 5);
    save(*e);
    EXPECT_FALSE(e->isVisible());
    EXPECT_EQ(rightsOf(3), QStringList{"0100303"});

    // without the right the tab is hidden and the other data still saves
    logInAs(2, "主管", {"0100302", "0100304"});
    auto f = editor(1, 3);
    EXPECT_FALSE(f->PageControl1->isTabVisible(1));
    f->Edit4->setText("123");
    save(*f);
    EXPECT_EQ(staffValue(3, "phone").toString(), "123");
}

TEST_F(StaffEdit, TheLastAdministratorCannotBeStoppedLoseLoginOrTheFlag) {
    // Pointers to members let one loop try the three boxes, each on a fresh editor, so that a
    // refused change does not carry over into the next case.
    const QList<QCheckBox* TFrm_AA_StaffEdit1::*> changes = {
        &TFrm_AA_StaffEdit1::CB_LZ, &TFrm_AA_StaffEdit1::CB_DL, &TFrm_AA_StaffEdit1::CB_GLY};
    for (auto change : changes) {
        messages.clear();
        auto e = editor(1, 1);
        QCheckBox* box = (*e).*change;
        // Flips the stored state: the box for having left goes on, while login and the
        // administrator flag go off.
        box->setChecked(!box->isChecked());
        save(*e);
        EXPECT_EQ(messages.lastText(), LastAdministratorRefusal()) << box->objectName().toStdString();
        EXPECT_EQ(staffValue(1, "gly_flag").toInt(), 1);
        EXPECT_EQ(staffValue(1, "loginflag").toInt(), 1);
        EXPECT_EQ(staffValue(1, "useflag").toInt(), 0);
    }
    // with a second active administrator who may log in the first may step down
    addStaff(2, "0002", "副管理员", {{"gly_flag", 1}});
    messages.clear();
    auto e = editor(1, 1);
    e->CB_GLY->setChecked(false);
    save(*e);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.lastText().toStdString();
    EXPECT_EQ(staffValue(1, "gly_flag").toInt(), 0);
}

TEST_F(StaffEdit, TheBirthDateComesFromAValidIdNumberOnly) {
    auto e = editor(0);
    // The cases share one editor and their order matters: the last two expect the date set by the
    // second. In an 18-character number characters 7 to 14 are the date, 19900307 for the first
    // case; the 15-character form has 850612 there and gets the century 19.
    const struct {
        const char* id;
        const char* birth;
    } cases[] = {{"11010119900307123X", "1990-03-07"},
                 {"110101850612123", "1985-06-12"},
                 {"110101199002301234", "1985-06-12"}, // no 30 February: left as it was
                 {"1101011990", "1985-06-12"}};
    for (const auto& c : cases) {
        e->Edit9->setText(QString::fromUtf8(c.id));
        // Called directly in place of moving the focus out of the box.
        e->Edit9Exit();
        EXPECT_EQ(e->Edit_D1->dateText(), QString::fromUtf8(c.birth)) << c.id;
    }
}

TEST_F(StaffEdit, AnUpdateStoresTextAsTypedAndAClearedDateAsNull) {
    addStaff(2, "0002", "旧名", {{"entrydate", "2020-05-01"}, {"loginpwd", "$argon2id$kept"}});
    auto e = editor(1, 2);
    EXPECT_EQ(e->Edit_D2->dateText(), "2020-05-01");
    // Must come back letter for letter; if it ran as SQL, the row read below would be gone.
    const QString hostile = "x'); delete from aa_staff; --";
    e->Edit1->setText(hostile);
    e->Memo1->setText(" 备注 ");
    e->Edit_D2->clear();
    save(*e);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.lastText().toStdString();
    EXPECT_EQ(staffValue(2, "name").toString(), hostile);
    EXPECT_EQ(staffValue(2, "remark").toString(), " 备注 ");
    EXPECT_TRUE(staffValue(2, "entrydate").isNull());
    // The editor does not touch the password, so the stored value survives an update of the other
    // fields.
    EXPECT_EQ(staffValue(2, "loginpwd").toString(), "$argon2id$kept");
    EXPECT_EQ(staffValue(2, "updateop").toString(), "管理员");
    // an existing member must keep a number
    auto f = editor(1, 2);
    // Blanks alone count as empty.
    f->Edit3->setText("  ");
    save(*f);
    EXPECT_EQ(messages.lastText(), "员工编号不能为空，请重新输入！");
}

TEST_F(StaffEdit, ThePickersAddOpensTheStaffEditorWithTheSearchText) {
    AppHooks = ProgramHooksOfTheProgram();
    const PickerEditor* open = FindPickerEditor("aa_staff");
    ASSERT_NE(open, nullptr);
    QString shown;
    // Set up before the editor is opened, because the call below runs it as a modal dialog and the
    // checks inside have to happen meanwhile.
    kvxtest::WhenModal<TFrm_AA_StaffEdit1>([&](TFrm_AA_StaffEdit1* e) {
        settle(); // the editor's own loads
        shown = e->Edit1->text();
        // Closes the dialog without saving, so that the modal call can return.
        e->reject();
    });
    PickerAddRequest request;
    request.owner = &opener;
    request.targetView = view;
    request.proposedName = "搜索名";
    request.tableName = "aa_staff";
    (*open)(request);
    EXPECT_EQ(shown, "搜索名");
}

} // namespace
