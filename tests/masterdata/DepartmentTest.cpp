/*
 * Drives the department list and its editor against the database of a temporary program folder,
 * reading results back through separate connections. A test inserts rows first, then opens the
 * list, then puts an editor on the list's grid; settle() after each step lets the workers and
 * their UI steps finish before anything is checked. Saves are judged on both sides: what the table
 * holds and what the list shows. The last two tests go beyond the window, to the number of a new
 * note and to the picker's add button.
 */
#include "masterdata/Clt_DepartmentEdit1.h"
#include "masterdata/Clt_DepartmentList.h"

#include "CodeListHosts.h"
#include "MasterDataFixture.h"
#include "bills/AA_ModalAdd1.h"
#include "bills/SS_SaleInfo1.h"
#include "masterdata/MasterDataCommands.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PopupEdit.h"
#include "program/ProgramHooksSetup.h"
#include "shell/AA_OneQuery.h"

#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Editors are locals of the test body, so they are destroyed before TearDown releases the list
// they were built with and whose grid they point to. Keep that order when adding members.
class Department : public kvxtest::MasterDataTest {
protected:
    std::unique_ptr<TFrm_Clt_DepartmentList> list;

    // The list goes first, while the database and globals of the base fixture still stand. The
    // base class does not reset CurrentDepartmentName, so without the clear here a department set
    // by one test would reach the next.
    void TearDown() override {
        list.reset();
        CurrentDepartmentName.clear();
        MasterDataTest::TearDown();
    }
    void addDepartment(qint64 id, const QString& name, const QString& billmark, int useflag = 0) {
        data().execute(
            "insert into aa_department(departmentid,name,namecode,controller,billmark,remark,useflag) "
            "values(?,?,'','',?,'',?)",
            {id, name, billmark, useflag});
        // Rows inserted directly bypass the program's own key handling, so the recorded maximum is
        // raised by hand. max() keeps it from falling: adding id 3 and then id 1 leaves 3.
        data().execute("insert into xt_tablekey(tablename,maxkey) values('aa_department',?) "
                       "on conflict(tablename) do update set maxkey=max(maxkey,excluded.maxkey)",
                       {id});
    }
    // The condition is joined into the SQL as it stands; variable text belongs in values, bound to
    // question marks.
    qint64 departments(const QString& where = "1=1", const QVariantList& values = {}) {
        return scalar("select count(*) from aa_department where " + where, values).toLongLong();
    }
    void openList() {
        list = std::make_unique<TFrm_Clt_DepartmentList>();
        list->resize(900, 500);
        list->show();
        settle();
    }
    // Shows an editor on the list's grid and runs its loads.
    std::unique_ptr<TFrm_Clt_DepartmentEdit1> editor(int openMode, const QString& preset = {}) {
        // Mode 0 opens an empty editor, mode 1 one for the list's focused row, so call
        // focusDepartment first. The three fields are set before show() so that the loads settle()
        // runs find them.
        auto e = std::make_unique<TFrm_Clt_DepartmentEdit1>(list.get());
        e->OpenMode = openMode;
        e->OpenerView = list->cxGDBTV_M;
        e->PresetName = preset;
        e->show();
        settle();
        return e;
    }
    // ASSERT_TRUE returns from this helper only; the calling test goes on after a failed locate.
    void focusDepartment(const QString& name) { ASSERT_TRUE(list->FDM_Master1.locate("name", name)); }
    QStringList listedNames() {
        QStringList names;
        for (int r = 0; r < list->FDM_Master1.rowCount(); ++r)
            names << list->FDM_Master1.value(r, list->FDM_Master1.fieldIndex("name")).toString();
        return names;
    }
    // The number the new-note window proposes for the operator's department.
    QString newNoteNumber() { return kvxtest::OpenNewNote()->BillFrame->Edit1->text(); }
};

// The order expected is by code point, 仓 U+4ED3, 财 U+8D22, 销 U+9500, not by pinyin, where cai
// would come before cang. The ids run differently, so insertion order would fail.
TEST_F(Department, TheListShowsEveryDepartmentByNameInItsFixedColumns) {
    addDepartment(1, "销售部", "XS");
    addDepartment(2, "仓库", "", 1);
    addDepartment(3, "财务部", "CW");
    openList();
    EXPECT_EQ(list->windowTitle(), "部门目录");
    EXPECT_EQ(listedNames(), (QStringList{"仓库", "财务部", "销售部"})); // stopped ones too
    QStringList captions;
    for (const ui::GridColumn& c : list->cxGDBTV_M->columnConfig().columns)
        captions << c.caption;
    EXPECT_EQ(captions, (QStringList{"名称", "助记码", "负责人", "单据代号", "备注", "停用标志"}));
    EXPECT_EQ(list->cxGDBTV_M->columnConfig().columns.last().editor, ui::EditorKind::CheckBox);
    EXPECT_EQ(list->cxGDBTV_M->currentIndex().row(), 0);
}

TEST_F(Department, ANewDepartmentIsStoredAsTypedAndMergedIntoTheList) {
    openList();
    auto e = editor(0);
    EXPECT_EQ(e->windowTitle(), "部门资料");
    // If this text were pasted into the statement, its quote would end the literal. Coming back
    // unchanged from the table shows it was stored as plain data.
    const QString hostile = "O'Brien'); delete from aa_department; --";
    e->Edit1->setText(hostile);
    // setText does not emit editingFinished, so the signal is sent by hand.
    emit e->Edit1->editingFinished(); // leaving the name fills the empty mnemonic
    EXPECT_FALSE(e->Edit5->text().isEmpty());
    e->Edit5->setText("%_\\'");
    e->Edit2->setText("<b>李</b>");
    e->Edit4->setText("X'S");
    e->Edit3->setText("第一行\"\n;--");
    e->BitBtn2->click(); // a new record: 保存退出 inserts and closes
    settle();
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.lastText().toStdString();
    EXPECT_FALSE(e->isVisible());
    ASSERT_EQ(departments(), 1);
    db::Connection c = data();
    EXPECT_EQ(c.scalar("select name from aa_department").toString(), hostile);
    EXPECT_EQ(c.scalar("select namecode from aa_department").toString(), "%_\\'");
    EXPECT_EQ(c.scalar("select controller from aa_department").toString(), "<b>李</b>");
    EXPECT_EQ(c.scalar("select billmark from aa_department").toString(), "X'S");
    EXPECT_EQ(c.scalar("select remark from aa_department").toString(), "第一行\"\n;--");
    // The test never reloads the list, so the name can only be here because the save put it there.
    EXPECT_EQ(listedNames(), QStringList{hostile});
}

TEST_F(Department, DuplicateNamesAreRefusedAndNothingIsWritten) {
    addDepartment(1, "销售部", "XS", 1); // stopped, and still taken
    addDepartment(2, "仓库", "CK");
    openList();
    {
        auto e = editor(0, "销售部");
        EXPECT_EQ(e->Edit1->text(), "销售部");
        e->BitBtn1->click();
        settle();
        // A new record and a changed one are refused with different texts: this one for mode 0,
        // the longer one below for mode 1.
        EXPECT_EQ(messages.lastText(), "名称重复！");
        EXPECT_EQ(e->Edit1->text(), "销售部"); // the boxes stay
        EXPECT_EQ(departments(), 2);
    }
    focusDepartment("仓库");
    auto e = editor(1);
    EXPECT_EQ(e->Edit4->text(), "CK");
    e->Edit1->setText("销售部");
    e->BitBtn2->click();
    settle();
    EXPECT_EQ(messages.lastText(), "保存失败！该资料已存在！");
    EXPECT_TRUE(e->isVisible());
    EXPECT_EQ(scalar("select name from aa_department where departmentid=2").toString(), "仓库");
    // A blank inside the name makes it a different name, so this save goes through.
    e->Edit1->setText("仓 库");
    e->BitBtn2->click();
    settle();
    EXPECT_FALSE(e->isVisible());
    EXPECT_EQ(scalar("select name from aa_department where departmentid=2").toString(), "仓 库");
    // Located by id, since the name has just changed.
    ASSERT_TRUE(list->FDM_Master1.locate("departmentid", 2));
    EXPECT_EQ(list->FDM_Master1.text("name"), "仓 库");

    // saved unchanged: the dialog closes and writes nothing
    auto same = editor(1);
    // The editor loaded the old empty remark before this update. Had the save written its boxes
    // back, the remark would be empty again.
    data().execute("update aa_department set remark='别处改的' where departmentid=2");
    messages.clear();
    same->BitBtn2->click();
    settle();
    EXPECT_FALSE(same->isVisible());
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(scalar("select remark from aa_department where departmentid=2").toString(), "别处改的");
}

TEST_F(Department, OnlyTheChangedColumnsAreWrittenAndAnEmptyNameIsRefused) {
    addDepartment(1, "销售部", "XS");
    openList();
    focusDepartment("销售部");
    // The editor must load before the update below, so that it holds an outdated remark when it
    // saves.
    auto e = editor(1);
    // another window changes the remark meanwhile; ticking only 停用标志 leaves it
    data().execute("update aa_department set remark='别处改的' where departmentid=1");
    e->CheckBox1->setChecked(true);
    e->BitBtn2->click();
    settle();
    EXPECT_EQ(scalar("select useflag from aa_department where departmentid=1").toInt(), 1);
    EXPECT_EQ(scalar("select remark from aa_department where departmentid=1").toString(), "别处改的");

    auto blank = editor(0);
    blank->BitBtn1->click();
    settle();
    EXPECT_EQ(messages.lastText(), "名称不能为空，请重新输入！");
    EXPECT_EQ(departments(), 1);
    blank->Edit1->setText("  "); // only the empty name is refused
    blank->BitBtn1->click();
    settle();
    EXPECT_EQ(departments("name='  '"), 1);
    // BitBtn1 saves and keeps the window open for another entry, where BitBtn2 closes it.
    EXPECT_TRUE(blank->isVisible());
    EXPECT_TRUE(blank->Edit1->text().isEmpty()); // ready for the next one
}

// Saving a department nothing was changed in writes nothing, says nothing and closes as a save does.
TEST_F(Department, AnUnchangedDepartmentClosesWithoutWritingOrAMessage) {
    addDepartment(1, "销售部", "XS");
    data().execute("create table t_updates(n integer)");
    // The trigger fires for each updated row even if the values stay equal, so it also catches an
    // update that writes back the same data, which comparing contents would miss.
    data().execute(
        "create trigger t_count after update on aa_department begin insert into t_updates values(1); end");
    openList();
    focusDepartment("销售部");
    auto e = editor(1);
    e->BitBtn2->click();
    settle();
    EXPECT_EQ(scalar("select count(*) from t_updates").toInt(), 0);
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_FALSE(e->isVisible());
    EXPECT_EQ(listedNames(), QStringList{"销售部"});
}

TEST_F(Department, EnterWalksTheBoxesAndThenPressesTheSaveButton) {
    openList();
    auto e = editor(0, "质检部");
    // QApplication::focusWidget() knows only the active window's focus, so the editor is activated
    // before the keys are sent.
    e->activateWindow();
    e->Edit1->setFocus();
    // Five presses lead from Edit1 to BitBtn1, and the sixth, below, saves. The remark box Edit3
    // takes line breaks in its text, yet Enter there moves on too.
    const QList<QWidget*> order = {e->Edit5, e->Edit2, e->Edit4, e->Edit3, e->BitBtn1};
    for (QWidget* next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
    QTest::keyClick(e->BitBtn1, Qt::Key_Return);
    settle();
    EXPECT_EQ(departments("name='质检部'"), 1);
}

TEST_F(Department, TheBillmarkOfTheOperatorsDepartmentLeadsTheNewNoteNumber) {
    // The test switches this setting on before it expects a department prefix on the note number.
    data().execute("update xt_billconfig set departmentlimit=1 where billconfigid=4");
    openList();
    auto e = editor(0);
    e->Edit1->setText("销售一部");
    e->Edit4->setText("XS");
    e->BitBtn2->click();
    settle();
    const QString today = QDate::currentDate().toString("yyyyMMdd");
    CurrentDepartmentName = "销售一部";
    // The number is the department's XS, then SH, the day and a four-digit counter.
    EXPECT_EQ(newNoteNumber(), "XSSH" + today + "0001");

    // stopped, the department gives no prefix any more
    focusDepartment("销售一部");
    auto stop = editor(1);
    stop->CheckBox1->setChecked(true);
    stop->BitBtn2->click();
    settle();
    // Still 0001: the first window only proposed its number and no note was saved.
    EXPECT_EQ(newNoteNumber(), "SH" + today + "0001");
}

TEST_F(Department, ThePickersAddOpensTheEditorWithTheTypedName) {
    AppHooks = ProgramHooksOfTheProgram();
    kvxtest::OneQueryHost host;
    host.search("aa_department", "departmentid", "售后部");
    QString shown;
    // Armed before the click, because the add button opens a modal dialog and the click returns
    // only once it is closed. The handler runs from a timer inside that dialog's event loop.
    kvxtest::WhenModal<TFrm_Clt_DepartmentEdit1>([&](TFrm_Clt_DepartmentEdit1* e) {
        settle(); // its load may not have started when it comes up
        shown = e->Edit1->text();
        e->BitBtn2->click();
    });
    host.picker->SpBtAdd->click();
    settle();
    // Checked outside the handler, so the test also fails if no dialog ever came up.
    EXPECT_EQ(shown, "售后部");
    EXPECT_EQ(departments("name='售后部'"), 1);
    EXPECT_TRUE(host.picker->FDM_Pop.locate("name", "售后部")); // listed in the picker at once
}

} // namespace
