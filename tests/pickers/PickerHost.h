/*
 * Gives the picker tests a window to work in, helpers to wait for and read a picker, and a fixture
 * with a database. Opening a pop-up in PickerHost emits a signal, and its handler calls InitPicker
 * with the target to fill, the table and the key column. Boxes and grid cells share two picker
 * frames, so what a frame holds belongs to the latest InitPicker call. PickerFixture prepares the
 * folder, the pool and the globals before a host is built, and waits for the workers before they
 * go.
 */
#pragma once

#include "core/AppGlobals.h"
#include "core/MyAnonymousProcedure.h"
#include "core/Pinyin.h"
#include "note/CustomerPricePolicy.h"
#include "note/NoteRowTable.h"
#include "platform/db/Connection.h"
#include "platform/db/MemTable.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PopupEdit.h"
#include "shell/AA_OneQuery.h"
#include "shell/AA_TwoQuery.h"
#include "support/MessageRecorder.h"
#include "support/TempAppFolder.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace kvxtest {

// A window that hosts the pickers as the note editor does: the customer, a staff and a batch-number box
// in its header, and a rows grid whose product-code and unit columns open the pickers; its own pricing.
class PickerHost : public QWidget {
public:
    // The order of these members matters: a panel has to exist before the frame that takes it as
    // its parent. Qt deletes the widgets along with the window.
    QWidget* PL_TwoQuery = new QWidget(this);
    TFrm_AA_TwoQuery* Frm_AA_TwoQuery1 = new TFrm_AA_TwoQuery(PL_TwoQuery);
    QWidget* PL_OneQuery = new QWidget(this);
    TFrm_AA_OneQuery* Frm_AA_OneQuery1 = new TFrm_AA_OneQuery(PL_OneQuery);
    ui::PopupEdit* Box_Company = new ui::PopupEdit(this);
    QLineEdit* Edit5 = new QLineEdit(this);
    QLineEdit* Edit3 = new QLineEdit(this);
    QLineEdit* Edit4 = new QLineEdit(this);
    ui::PopupEdit* Box_ZG = new ui::PopupEdit(this);
    ui::PopupEdit* Box_Batchno = new ui::PopupEdit(this);
    ui::GridView* cxGDBTV_D1 = new ui::GridView(this);
    db::MemTable FDM_Detail1;
    CustomerPricing Pricing;
    NoteSettings Settings; // the rows' own: two decimals, no tax, no formulas
    QString CompanyExtra;  // an extra condition of the customer box

    explicit PickerHost(const QString& dataFile) {
        for (QWidget* panel : {PL_TwoQuery, PL_OneQuery}) {
            panel->resize(300, 260);
            panel->hide();
            auto* layout = new QVBoxLayout(panel);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        PL_TwoQuery->layout()->addWidget(Frm_AA_TwoQuery1);
        PL_OneQuery->layout()->addWidget(Frm_AA_OneQuery1);
        // Both pointers lead to members of this window, so a test can change prices or settings
        // after construction and the picker works with the new values.
        Frm_AA_TwoQuery1->Pricing = &Pricing;
        Frm_AA_TwoQuery1->Settings = &Settings;
        auto* layout = new QVBoxLayout(this);
        // The list type is spelled out because pointers to different widget classes do not deduce
        // to one common type.
        for (QWidget* w : std::initializer_list<QWidget*>{Box_Company, Edit5, Edit3, Edit4, Box_ZG,
                                                          Box_Batchno, cxGDBTV_D1})
            layout->addWidget(w);
        Box_Company->setPopupPanel(PL_TwoQuery);
        Box_ZG->setPopupPanel(PL_TwoQuery);
        Box_Batchno->setPopupPanel(PL_OneQuery);
        QObject::connect(Box_Company, &ui::PopupEdit::initPopup, this, [this] {
            // Runs at each opening, so a CompanyExtra set after construction still counts. The
            // leading 0 goes with an edit box as the target and null for table and grid; the
            // grid's handler below passes 1 with both of them set.
            Frm_AA_TwoQuery1->InitPicker(0, nullptr, nullptr, {}, PL_TwoQuery, Box_Company, Edit5, Edit3,
                                         Edit4, nullptr, "aa_company", "companyid", "*",
                                         SqlText(CompanyExtra));
        });
        QObject::connect(Box_ZG, &ui::PopupEdit::initPopup, this, [this] {
            // Uses the same frame and panel as the customer box. The four null targets leave
            // Box_ZG as the only field to fill, and the condition limits the list to staff with
            // zg_flag 1.
            Frm_AA_TwoQuery1->InitPicker(
                0, nullptr, nullptr, {}, PL_TwoQuery, Box_ZG, nullptr, nullptr, nullptr, nullptr, "aa_staff",
                "staffid", "staffid,tablecode,name,namecode,department_name", SqlText("zg_flag=1"));
        });
        QObject::connect(Box_Batchno, &ui::PopupEdit::initPopup, this, [this] {
            Frm_AA_OneQuery1->InitPicker(0, nullptr, nullptr, {}, PL_OneQuery, Box_Batchno, "aa_batchno",
                                         "batchnoid", "*", {});
        });
        openRows(dataFile);
        // The numbers 0 and 1 are the ones that the columns in openRows name as their
        // popupControl: unit_name uses 0, tablecode 1.
        cxGDBTV_D1->setPopupPanel(0, PL_OneQuery);
        cxGDBTV_D1->setPopupPanel(1, PL_TwoQuery);
        QObject::connect(
            cxGDBTV_D1, &ui::GridView::popupOpened, this, [this](int, const QString& field, QWidget*) {
                // Only two columns have a pop-up, so everything other than tablecode is the unit.
                // Its field name is passed on, as the picked name goes into that same column.
                if (field == "tablecode")
                    Frm_AA_TwoQuery1->InitPicker(1, &FDM_Detail1, cxGDBTV_D1, "tablecode", PL_TwoQuery,
                                                 Box_Company, nullptr, nullptr, nullptr, nullptr, "aa_goods",
                                                 "goodsid", "*", {});
                else
                    Frm_AA_OneQuery1->InitPicker(1, &FDM_Detail1, cxGDBTV_D1, field, PL_OneQuery, nullptr,
                                                 "aa_unit", "unitid", "*", {});
            });
        resize(700, 500);
    }

    ~PickerHost() override {
        hide();
        // FDM_Detail1 is a member and is destroyed before the QWidget base deletes the child
        // widgets. Without this the grid would for that time point to a table that no longer
        // exists.
        cxGDBTV_D1->setTable(nullptr);
    }

    // The columns of the rows grid: product code (the goods picker), name, unit (the units picker), qty,
    // price, amount and remark.
    void openRows(const QString& dataFile) {
        db::Connection c(dataFile);
        // "where 0" matches no row: the query only supplies the columns, and the grid starts
        // empty.
        db::Statement st = c.prepare("select * from ss_saledetail where 0");
        FDM_Detail1.load(st);
        // Each post recomputes the row first, whether it comes from addRow, a test or a picker, so
        // the computed fields follow the values just set.
        FDM_Detail1.setBeforePost([this](db::MemTable& rows) {
            ComputeNoteRow(rows, Settings);
            return true;
        });
        ui::GridColumnConfig config;
        // A popup of -1 stands for a column without a panel.
        auto column = [](const char* field, ui::EditorKind editor = ui::EditorKind::Text, int popup = -1) {
            ui::GridColumn c;
            c.field = field;
            c.caption = field;
            c.editor = editor;
            c.popupControl = popup;
            return c;
        };
        // This is also the order on screen. A test relies on qty coming right after unit_name,
        // because the cursor moves there once a unit is picked.
        config.columns = {column("tablecode", ui::EditorKind::Popup, 1),
                          column("name"),
                          column("unit_name", ui::EditorKind::Popup, 0),
                          column("qty"),
                          column("price"),
                          column("amt"),
                          column("d_remark")};
        cxGDBTV_D1->setColumnConfig(config);
        cxGDBTV_D1->setTable(&FDM_Detail1);
        cxGDBTV_D1->setEditable(true);
    }

    // Adds a row with a remark, as the note editor's "添加" does.
    void addRow(const QString& remark = {}) {
        FDM_Detail1.append();
        FDM_Detail1.setValue("goodsid", 0);
        FDM_Detail1.setValue("qty", 1);
        FDM_Detail1.setValue("price", 0);
        // The row takes the discount in force when it is added.
        FDM_Detail1.setValue("disc", Pricing.discount);
        FDM_Detail1.setValue("d_remark", remark);
        // Leaves the row posted, so edit() comes first when a test wants to change it again.
        FDM_Detail1.post();
    }

    // Opens the pop-up of the field's cell in the current row, as the Down key in its editor does.
    ui::PopupLineEdit* openCell(const QString& field) {
        const int column = cxGDBTV_D1->shownColumnOfField(field);
        // A negative current row is raised to 0, so the first row is used when none is current.
        const QModelIndex index = cxGDBTV_D1->model()->index(std::max(0, FDM_Detail1.currentRow()), column);
        cxGDBTV_D1->setCurrentIndex(index);
        cxGDBTV_D1->edit(index);
        // edit() creates the editor as a child of the grid, where it is found by its type. A cell
        // without a pop-up editor gives null; no key is sent then, and the caller has to check the
        // result.
        auto* editor = cxGDBTV_D1->findChild<ui::PopupLineEdit*>();
        if (editor)
            QTest::keyClick(editor, Qt::Key_Down);
        return editor;
    }
};

// Whether a cell editor of the grid is open.
inline bool editing(const ui::GridView* grid) {
    // The search covers all levels below the viewport. Only visible children count, because a
    // closed editor can linger until Qt carries out its deferred deletion.
    for (const QWidget* child : grid->viewport()->findChildren<QWidget*>())
        if (child->isVisible())
            return true;
    return false;
}

// Waits until the picker's newest load is shown.
inline void waitForPicker(PickerFrame* picker) {
    // Both conditions are needed: the workers may be done before the picker has taken over their
    // result. After 5 seconds the expectation fails, but the test goes on.
    EXPECT_TRUE(QTest::qWaitFor([&] { return RunningWorkerCount() == 0 && !picker->IsLoading(); }, 5000));
    QApplication::processEvents();
}

// The values of one column of the picker's list, in list order.
inline QStringList listed(const PickerFrame* picker, const char* field = "name") {
    QStringList names;
    // A table that is not active gives an empty list and is not asked for its fields.
    if (!picker->FDM_Pop.isActive())
        return names;
    const int f = picker->FDM_Pop.fieldIndex(field);
    for (int r = 0; r < picker->FDM_Pop.rowCount(); ++r)
        names << picker->FDM_Pop.value(r, f).toString();
    return names;
}

// A program folder with its pool, the operator an administrator, the settings at their fall-backs.
class PickerFixture : public ::testing::Test {
protected:
    // Has to come first, since the pool and the connection are built from it. Destruction runs the
    // other way round, so both are gone before the folder is.
    TempAppFolder folder;
    TestPool pool{folder};
    MessageRecorder messages;
    // The test's own connection for preparing data, separate from the pool.
    db::Connection connection{folder.dataFile()};

    void SetUp() override {
        // These are globals of the whole process, so they are set before each test and not taken
        // as the previous one left them. A derived fixture that overrides SetUp has to call this
        // one first.
        CurrentRoleText = "管理员权限";
        CurrentRightCodes.clear();
        ListPageSize = 30;
        autosave_billboxdata = false;
        taxrate = 0;
    }
    void TearDown() override {
        // A worker still running could use the pool and the folder, which are destroyed soon after
        // this returns.
        WaitForWorkers();
        CurrentRoleText.clear();
        autosave_billboxdata = false;
    }
    void exec(const QString& sql, const QVariantList& values = {}) { connection.execute(sql, values); }
    // The contact fields are built from the id: 7 gives 联系人7, 13900007 and 地址7. namecode comes
    // from the name through PinyinInitials, so a test need not state it.
    void addCustomer(int id, const QString& code, const QString& name, double disc = 1, int useprice = 0,
                     int useflag = 0) {
        exec("insert into "
             "aa_company(companyid,tablecode,name,namecode,linkman,phone,adr,disc,useprice,useflag) "
             "values(?,?,?,?,?,?,?,?,?,?)",
             {id, code, name, PinyinInitials(name), QStringLiteral("联系人%1").arg(id),
              QStringLiteral("1390000%1").arg(id), QStringLiteral("地址%1").arg(id), disc, useprice,
              useflag});
    }
};

} // namespace kvxtest
