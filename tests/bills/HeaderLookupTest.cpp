// The lookups of the note header and rows: which box opens which list, what a pick or an empty pick leaves,
// and how Enter and Down move through the header.

#include "NewNoteWindowFixture.h"

#include <QComboBox>
#include <QDateEdit>

using namespace kvxtest;

namespace {

// Fills the lookup tables with one active and one inactive row each, so a list that ignores
// useflag shows up at once.
class HeaderLookupTest : public NewNoteWindowFixture {
protected:
    void SetUp() override {
        NewNoteWindowFixture::SetUp();
        // staff: 甲 supervisor, 乙 supervisor who has left, 丙 accountant, 丁 cashier and salesman
        exec("insert into aa_staff(staffid,tablecode,name,namecode,department_name,useflag,zg_flag,kj_flag,"
             "sk_flag,ywy_flag) values(101,'Y01','甲','J','销售部',0,1,0,0,0),"
             "(102,'Y02','乙','Y','销售部',1,1,0,0,0),(103,'Y03','丙','B','财务部',0,0,1,0,0),"
             "(104,'Y04','丁','D','财务部',0,0,0,1,1)");
        for (const char* table : {"aa_batchno", "aa_deliverytype", "aa_carno", "aa_chargetype", "aa_unit"}) {
            const QString t = QString::fromLatin1(table);
            // The key column is the table name without "aa_" plus "id": aa_carno gives carnoid.
            const QString key = t.mid(3) + QStringLiteral("id");
            exec(QStringLiteral("insert into %1(%2,name,namecode,defaultflag,useflag) "
                                "values(1,'%1-在用','ZY',0,0),(2,'%1-停用','TY',0,1)")
                     .arg(t, key));
        }
        exec("insert into aa_department(departmentid,name,namecode,useflag) "
             "values(1,'销售部','XSB',0),(2,'旧部门','JBM',1)");
    }

    // Down in the box; the names the picker then lists.
    QStringList dropDown(ui::PopupEdit* box, PickerFrame*& picker) {
        // The picker pointer is read only after the key has been handled, and the box's panel
        // tells which of the two pickers it belongs to.
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Down);
        QApplication::processEvents();
        picker = box->popupPanel() == frame->PL_OneQuery ? static_cast<PickerFrame*>(frame->Frm_AA_OneQuery1)
                                                         : frame->Frm_AA_TwoQuery1;
        // Callers assert on the picker, so a list that did not open fails there instead of
        // crashing here.
        if (!picker)
            return {};
        waitForPicker(picker);
        return column(picker->FDM_Pop, "name");
    }
};

// One header box with the lookup it should start and the names that should be listed.
struct BoxCase {
    const char* box;
    const char* table;
    const char* key;
    const char* fields;
    bool twoColumns;
    QStringList listed;
};

class HeaderBoxTest : public HeaderLookupTest, public ::testing::WithParamInterface<BoxCase> {};

// The pickers are shared between boxes, so the test also checks that the picker was set up for
// this box and this table.
TEST_P(HeaderBoxTest, DownOpensTheBoxsListOfActiveRows) {
    const BoxCase& c = GetParam();
    auto* box = frame->findChild<ui::PopupEdit*>(QLatin1String(c.box));
    ASSERT_TRUE(box);
    PickerFrame* picker = nullptr;
    const QStringList listed = dropDown(box, picker);
    ASSERT_TRUE(picker);
    EXPECT_EQ(box->popupPanel(), c.twoColumns ? frame->PL_TwoQuery : frame->PL_OneQuery);
    EXPECT_TRUE(box->isDroppedDown());
    // 0 stands for a header box; a pick made from a grid cell has 1.
    EXPECT_EQ(picker->HostKind, 0);
    EXPECT_EQ(picker->PopupBox, box);
    EXPECT_EQ(picker->TableName, c.table);
    EXPECT_EQ(picker->KeyField, c.key);
    EXPECT_EQ(picker->FieldList, c.fields);
    EXPECT_EQ(listed, c.listed);
    box->closeUp();
}

const char* StaffFields = "staffid,tablecode,name,namecode,department_name";

// Four boxes read the same staff table and differ only in the flag they filter by. 丁 has two flags
// and so appears in two boxes; 乙 has the supervisor flag but has left, so only 甲 is listed for
// Box_ZG.
INSTANTIATE_TEST_SUITE_P(
    Boxes, HeaderBoxTest,
    ::testing::Values(
        BoxCase{"Box_Batchno", "aa_batchno", "batchnoid", "*", false, {"aa_batchno-在用"}},
        BoxCase{
            "Box_Deliverytype", "aa_deliverytype", "deliverytypeid", "*", false, {"aa_deliverytype-在用"}},
        BoxCase{"Box_Carno", "aa_carno", "carnoid", "*", false, {"aa_carno-在用"}},
        BoxCase{"Box_SKFS", "aa_chargetype", "chargetypeid", "*", false, {"aa_chargetype-在用"}},
        BoxCase{"Box_Department", "aa_department", "departmentid", "*", false, {"销售部"}},
        BoxCase{"Box_ZG", "aa_staff", "staffid", StaffFields, true, {"甲"}},
        BoxCase{"Box_KJ", "aa_staff", "staffid", StaffFields, true, {"丙"}},
        BoxCase{"Box_SKR", "aa_staff", "staffid", StaffFields, true, {"丁"}},
        BoxCase{"Box_YWY", "aa_staff", "staffid", StaffFields, true, {"丁"}},
        BoxCase{"Box_Company", "aa_company", "companyid", "*", true, {"张三五金"}}),
    [](const auto& info) { return std::string(info.param.box); });

// Picking a customer also fills the contact and the discount through the same picker, so this
// guards them against a staff pick.
TEST_F(HeaderLookupTest, AStaffPickFillsOnlyItsBox) {
    frame->Edit5->setText("联系人");
    PickerFrame* picker = nullptr;
    dropDown(frame->Box_ZG, picker);
    ASSERT_TRUE(picker);
    QTest::keyClick(picker->Edit1, Qt::Key_Return);
    EXPECT_EQ(frame->Box_ZG->text(), "甲");
    // The tag keeps the key of the picked row, here staff id 101.
    EXPECT_EQ(frame->Box_ZG->tag(), 101);
    EXPECT_FALSE(frame->Box_ZG->isDroppedDown());
    EXPECT_EQ(frame->Edit5->text(), "联系人");
    EXPECT_EQ(frame->Box_Department->text(), CurrentDepartmentName);
    EXPECT_EQ(frame->Pricing.discount, 1.0);
}

// kept is the text that should remain in the box after Enter.
struct EmptyPickCase {
    const char* box;
    bool autosave;
    const char* kept;
};

class EmptyPickTest : public HeaderLookupTest, public ::testing::WithParamInterface<EmptyPickCase> {};

// A search that finds nothing, confirmed with Enter: the typed text stays only in a code-list box and only
// with the setting on.
TEST_P(EmptyPickTest, TypedTextFollowsTheSetting) {
    autosave_billboxdata = GetParam().autosave;
    auto* box = frame->findChild<ui::PopupEdit*>(QLatin1String(GetParam().box));
    PickerFrame* picker = nullptr;
    dropDown(box, picker);
    ASSERT_TRUE(picker);
    QTest::keyClicks(picker->Edit1, "XYZ");
    waitForPicker(picker);
    // If a row did match, Enter would pick it and the test would prove nothing.
    ASSERT_TRUE(picker->FDM_Pop.isEmpty());
    QTest::keyClick(picker->Edit1, Qt::Key_Return);
    EXPECT_EQ(box->text(), GetParam().kept);
    // Text that was kept still has no stored row behind it, so the key is 0.
    EXPECT_EQ(box->tag(), 0);
    autosave_billboxdata = false;
}

// Box_KJ stays empty even with the setting on, because a staff name has to come from the list.
INSTANTIATE_TEST_SUITE_P(
    Settings, EmptyPickTest,
    ::testing::Values(EmptyPickCase{"Box_Batchno", false, ""}, EmptyPickCase{"Box_Batchno", true, "XYZ"},
                      EmptyPickCase{"Box_SKFS", true, "XYZ"}, EmptyPickCase{"Box_KJ", false, ""},
                      EmptyPickCase{"Box_KJ", true, ""}),
    [](const auto& info) { return std::string(info.param.box) + (info.param.autosave ? "_On" : "_Off"); });

TEST_F(HeaderLookupTest, EnterWalksTheWholeHeaderInItsOrder) {
    // The order in which Enter moves on, ending at the save button.
    const QList<QWidget*> chain = {frame->DateTimePicker1, frame->Edit1,       frame->EditOP,
                                   frame->Box_Company,     frame->Edit5,       frame->Edit3,
                                   frame->Edit4,           frame->Edit8,       frame->Edit9,
                                   frame->Edit10,          frame->Box_Batchno, frame->Box_Deliverytype,
                                   frame->Box_Carno,       frame->Box_ZG,      frame->Box_KJ,
                                   frame->Box_SKR,         frame->Box_YWY,     frame->Box_Department,
                                   frame->Box_SKFS,        frame->Edit2,       frame->BitBtn1};
    frame->DateTimePicker1->setEnabled(true); // as with the setting that lets the date be changed
    frame->DateTimePicker1->setFocus();
    // Stops one short of the end: the last widget only has to receive the focus, as a key on it
    // could start a save.
    for (int i = 0; i + 1 < chain.size(); ++i) {
        QWidget* at = QApplication::focusWidget();
        // Focus may sit on a line edit inside a box, so an inner widget counts as its box.
        ASSERT_TRUE(at == chain[i] || chain[i]->isAncestorOf(at))
            << chain[i]->objectName().toStdString() << " " << (at ? at->objectName().toStdString() : "none");
        QTest::keyClick(at, Qt::Key_Return);
    }
    EXPECT_TRUE(frame->BitBtn1->hasFocus());
    // No list opened on the way.
    EXPECT_FALSE(frame->PL_OneQuery->isVisible());
    EXPECT_FALSE(frame->PL_TwoQuery->isVisible());

    // A note that cannot be saved goes on to "退出(&C)".
    frame->BitBtn1->setEnabled(false);
    // The walk starts again at the last field, where the disabled save button has to be passed
    // over.
    frame->Edit2->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(frame->BitBtn3->hasFocus());
}

TEST_F(HeaderLookupTest, ThePrintStyleBoxKeepsTheCustomerBoxsWidthAsTheWindowIsResized) {
    QList<int> widths;
    for (const QSize size : {QSize(1366, 768), QSize(1000, 600), QSize(1600, 900), QSize(1100, 650)}) {
        window->resize(size);
        // The new size may arrive late, so the widths are compared only once the window has it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->size() == size; }, 2000));
        QApplication::processEvents(); // the layouts
        EXPECT_EQ(frame->BoxPrintStyle->width(), frame->Box_Company->width()) << size.width();
        widths << frame->Box_Company->width();
    }
    // Shows that the box really follows the window, from 1366 down to 1000 and up to 1600; two
    // fixed widths would pass the comparison above too.
    EXPECT_LT(widths[1], widths[0]);
    EXPECT_GT(widths[2], widths[0]);
}

TEST_F(HeaderLookupTest, AUnitPickedInACellIsWrittenIntoTheRowAndTheEditorMovesOn) {
    newRow(frame, "unit_name");
    ui::GridView* grid = frame->cxGDBTV_D1;
    // The cell is opened first, since Down in an open cell brings up the list, while on the grid
    // itself it moves between rows.
    grid->edit(grid->currentIndex());
    QWidget* editor = cellEditor(grid);
    ASSERT_TRUE(editor);
    QTest::keyClick(editor, Qt::Key_Down);
    TFrm_AA_OneQuery* picker = frame->Frm_AA_OneQuery1;
    ASSERT_TRUE(picker);
    waitForPicker(picker);
    EXPECT_EQ(picker->HostKind, 1);
    EXPECT_EQ(picker->TableName, "aa_unit");
    EXPECT_EQ(picker->TargetField, "unit_name");
    EXPECT_EQ(column(picker->FDM_Pop, "name"), QStringList{"aa_unit-在用"});
    QTest::keyClick(picker->Edit1, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(column(frame->FDM_Detail1, "unit_name"), QStringList{"aa_unit-在用"});
    // Browse means that the pick was posted to the row and no edit is left open.
    EXPECT_EQ(frame->FDM_Detail1.state(), db::TableState::Browse);
    EXPECT_EQ(grid->currentIndex().column(), grid->shownColumnOfField("unit_name") + 1);
}

} // namespace
