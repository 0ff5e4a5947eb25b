/*
 * Fills the note editor for a new, copied or stored note. PrepareBill sets the boxes by settings
 * and rights, then starts one worker for the header and one for the grid configuration and rows.
 * The workers query into tables held by shared pointers and hand over to the window in a FinalStep
 * that also runs after an error, so that indicators and the wait window are taken down and
 * BeginWork is matched by EndWork. ReloadBillGrid serves later refreshes too, keeping unsaved rows
 * or applying newly written settings.
 */
#include "notes/SS_SaleInfo1.h"

#include "core/AppGlobals.h"
#include "core/LoadQuery.h"
#include "core/MyAnonymousProcedure.h"
#include "core/RecordKeys.h"
#include "core/Rights.h"
#include "core/SystemSettings.h"
#include "core/TextRoutines.h"
#include "core/ui/Messages.h"
#include "notes/BillState.h"
#include "platform/db/MemTable.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PopupEdit.h"
#include "printing/PrintStyles.h"
#include "shell/GridConfigColumns.h"
#include "shell/GridConfigStore.h"
#include "shell/GridRoutines.h"
#include "shell/LabelCaptions.h"
#include "shell/WaitLoading1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using Frame = TFrm_SS_SaleInfo1;

namespace {

const QString RowsGridName = QStringLiteral("单据查询明细1");
const QString CaptionsGridName = QStringLiteral("单据查询主项");

// A caption and its box in the window-text colour, or grey.
void ShowEnabled(QWidget* label, QWidget* box, bool on) {
    const QString style = on ? QString() : QStringLiteral("color: gray;");
    label->setStyleSheet(style);
    // The box may be null: PrepareBill passes none for the date, whose picker it enables itself.
    if (box)
        box->setStyleSheet(style);
}

// The remark texts of a kind (0 the note's remark, 1 the rows' remark), defaults first.
QStringList RemarkTexts(int typeFlag) {
    db::MemTable remarks;
    LoadQuery(remarks, QueryMode::AllRows, "aa_remark a", "name", "defaultflag desc,name asc", 1,
              SqlText::equals(QStringLiteral("useflag"), 0) &&
                  SqlText::equals(QStringLiteral("typeflag"), typeFlag));
    QStringList texts;
    for (int r = 0; remarks.isActive() && r < remarks.rowCount(); ++r)
        texts << remarks.value(r, 0).toString();
    return texts;
}

} // namespace

void Frame::PrepareBill() {
    if (input_companyname) {
        Box_Company->setPopupPanel(nullptr);
        Box_Company->setReadOnly(false);
        Box_Company->setPlaceholderText(QStringLiteral("请输入") + DropLastChar(Label1->text()));
    } else {
        Box_Company->setPopupPanel(PL_TwoQuery);
        Box_Company->setReadOnly(true);
        Box_Company->setPlaceholderText(QString());
    }
    const bool mayPrint = HasRight(QStringLiteral("0101007"));
    CheckBox1->setEnabled(mayPrint);
    CheckBox1->setChecked(mayPrint && PrintOnSaveDefault);
    DateTimePicker1->setEnabled(editbilldate);
    ShowEnabled(Label23, nullptr, editbilldate);
    Edit1->setReadOnly(!editbillcode);
    ShowEnabled(Label30, Edit1, editbillcode);
    // BillMode 0 is a new note. If CopySaleId is 12 there, copyId becomes 12 and the member 0, so
    // the next preparation copies nothing; in other modes both become 0.
    const bool newBill = BillMode == 0;
    // A copy is taken once, by this preparation only.
    const int copyId = newBill ? std::exchange(CopySaleId, 0) : (CopySaleId = 0);
    for (QWidget* w :
         std::initializer_list<QWidget*>{Label29, BoxPrintStyle, CheckBox1, BitBtn4, SpdSelTradeFlag})
        w->setVisible(newBill);
    if (newBill) {
        SaleId = 0;
        FDM_Master1.reset();
        // A stored note shown before may have left BitBtn1 disabled and the boxes locked
        // (ShowBillHeader), so both are undone.
        BitBtn1->setEnabled(true);
        SetLocked(false);
        StartNewBillLoad(copyId);
    } else {
        StartEditLoad();
    }
    // Runs for new and stored notes alike: a new one needs the columns and an open row table too,
    // and a copied one gets its rows here.
    ReloadBillGrid(false, copyId, WaitTextGridConfig, {});
}

namespace {

// A worker's last step, run when its body ends, also by an error: the step gets what the body found.
template <class Found, class Step>
ScopedStep FinalStep(const Worker<Frame>& w, const std::shared_ptr<Found>& found, Step step) {
    // The step holds found by shared pointer, so it sees whatever the body stored there after
    // FinalStep was called. Callers must keep the returned ScopedStep in a named variable: as a
    // discarded temporary it would run at once, before anything is loaded.
    return ScopedStep([last = w.step([found, step](Frame& f) { step(f, *found); })] { Synchronize(last); });
}

// If the worker fails early, number stays empty and copied null, and the final step still runs
// with these.
struct NewBillFound {
    QString number;
    std::shared_ptr<db::MemTable> copied;
};

// config exists from the start, so the final step can pass it on even when its load failed; copied
// stays null unless a copy was asked for and read.
struct GridFound {
    std::shared_ptr<db::MemTable> config = std::make_shared<db::MemTable>();
    std::shared_ptr<db::MemTable> copied;
    QString message; // of the step run first
};

} // namespace

void Frame::StartNewBillLoad(int copyId) {
    SetLoadIndicator(true);
    BeginWork();
    StartWorker(this, [copyId](Worker<Frame>& w) {
        auto found = std::make_shared<NewBillFound>();
        // The defaults go in first and the copied header over them; the date, number and operator
        // of the new note stay, as ApplyCopiedHeader does not touch them.
        const auto done = FinalStep(w, found, [](Frame& f, const NewBillFound& n) {
            f.ApplyNewBillDefaults(n.number);
            if (n.copied)
                f.ApplyCopiedHeader(n.copied);
            f.SetLoadIndicator(false);
            f.EndWork();
        });
        found->number = NextBillCodeStandalone(4);
        if (copyId > 0) {
            auto source = std::make_shared<db::MemTable>();
            LoadQuery(*source, QueryMode::AllRows, SaleJoinFrom, SaleJoinFields, "saleid asc", 1,
                      SqlText::equals(QStringLiteral("saleid"), copyId));
            // Set only after the query returns, so a query that throws leaves the plain defaults.
            found->copied = source;
        }
    });
}

void Frame::StartEditLoad() {
    SetLoadIndicator(true);
    BeginWork();
    // SaleId is copied into the worker, so a later change of the member does not alter this query.
    // If the query throws, ShowBillHeader gets a table without a current row and locks the note.
    StartWorker(this, [saleId = SaleId](Worker<Frame>& w) {
        auto master = std::make_shared<db::MemTable>();
        const auto done = FinalStep(w, master, [master](Frame& f, const db::MemTable&) {
            f.ShowBillHeader(master);
            f.SetLoadIndicator(false);
            f.EndWork();
        });
        LoadQuery(*master, QueryMode::AllRows, SaleJoinFrom, SaleJoinFields, "saleid asc", 1,
                  SqlText::equals(QStringLiteral("saleid"), saleId));
    });
}

void Frame::ReloadBillGrid() {
    ReloadBillGrid(KeepsRows(), 0, WaitTextGridConfig, {});
}

void Frame::ReloadWithNewSettings(std::function<QString()> write) {
    ReloadBillGrid(KeepsRows(), 0, WaitTextLoading, std::move(write));
}

// True for changed rows as well as for a row still in edit; reading the rows again would lose
// both.
bool Frame::KeepsRows() const {
    return FDM_Detail1.isActive() &&
           (FDM_Detail1.hasChanges() || FDM_Detail1.state() != db::TableState::Browse);
}

// The rows are read while the grid's views are suspended under the wait window; the columns are built
// and the copied rows added in the one step that ends the load.
void Frame::ReloadBillGrid(bool keepRows, int copyId, const QString& waitText,
                           std::function<QString()> first) {
    // The pending row is settled before the worker starts: posted, or given up if the post is
    // refused, so that no edit is left open during the load.
    if (keepRows && FDM_Detail1.state() != db::TableState::Browse && !FDM_Detail1.post())
        FDM_Detail1.cancel();
    const qint64 saleId = BillMode == 0 ? 0 : SaleId;
    // Taken before first is moved into the worker, after which it can no longer be tested.
    const bool newSettings = bool(first);
    SetWaitVisible(true, waitText, 0);
    BeginWork();
    StartWorker(this, [rows = m_rows, saleId, copyId, keepRows, newSettings,
                       first = std::move(first)](Worker<Frame>& w) {
        auto found = std::make_shared<GridFound>();
        // The order matters: settings are read again before rows are computed, columns come before
        // copied rows, and the views resume only when the rows are complete. The message comes
        // last, when the wait window is gone and the work has ended.
        const auto done = FinalStep(w, found, [keepRows, newSettings](Frame& f, const GridFound& g) {
            if (newSettings) {
                // The settings are the UI thread's: the row computation reads them there.
                db::MemTable sysSet, regUser;
                LoadSystemSettings(sysSet, regUser);
            }
            f.BuildBillGrid(g.config);
            if (g.copied)
                f.ApplyCopiedRows(g.copied);
            if (keepRows && newSettings)
                f.PostRowsAgain();
            f.SetWaitVisible(false, QString(), newSettings ? 0 : 2);
            f.EndWork();
            if (!g.message.isEmpty())
                f.ShowInfoSync(g.message);
        });
        if (first) {
            try {
                found->message = first();
            } catch (...) {
            }
        }
        // Read after first has run, so that a grid configuration it wrote is already used.
        LoadGridConfig(*found->config, RowsGridName, true);
        if (!keepRows)
            LoadQuery(*rows, QueryMode::AllRows, "ss_saledetail a", "*", "saledetailid asc", 1,
                      SqlText::equals(QStringLiteral("saleid"), saleId));
        if (copyId > 0) {
            auto source = std::make_shared<db::MemTable>();
            LoadQuery(*source, QueryMode::AllRows, "ss_saledetail a", "*", "saledetailid asc", 1,
                      SqlText::equals(QStringLiteral("saleid"), copyId));
            found->copied = source;
        }
    });
}

// Each row is computed again with the settings in force; a row whose post is refused keeps its values.
void Frame::PostRowsAgain() {
    if (!FDM_Detail1.isActive())
        return;
    // Edit and post without changing a value is enough to trigger the computation. The current row
    // is remembered, since the loop moves it.
    const int current = FDM_Detail1.currentRow();
    for (int r = 0; r < FDM_Detail1.rowCount(); ++r) {
        if (!FDM_Detail1.moveTo(r) || !FDM_Detail1.edit())
            continue;
        try {
            if (!FDM_Detail1.post())
                FDM_Detail1.cancel();
        } catch (const std::exception&) {
            FDM_Detail1.cancel();
        }
    }
    FDM_Detail1.moveTo(current);
}

// Independent of the other loads: it has its own indicator and calls neither BeginWork nor
// EndWork.
void Frame::StartCaptionLoad() {
    SetCaptionIndicator(true);
    StartWorker(this, [](Worker<Frame>& w) {
        auto config = std::make_shared<db::MemTable>();
        const auto done = FinalStep(w, config, [config](Frame& f, const db::MemTable&) {
            f.ApplyHeaderCaptions(config);
            f.SetCaptionIndicator(false);
        });
        LoadLabelConfig(*config, CaptionsGridName);
    });
}

void Frame::ApplyNewBillDefaults(const QString& number) {
    DateTimePicker1->setDate(QDate::currentDate());
    EditOP->setText(CurrentOperatorName);
    Box_Company->setTag(0);
    // Indexes follow HeaderTextColumns: 7 is shph_name, 13 ywy_name, 15 skfs_name. Entries 0 to 6
    // (kh_name to invoiceno) and 16 (m_remark) stay empty. A change in that list's order must be
    // repeated here.
    std::array<QString, HeaderTextCount> texts;
    texts[7] = DefaultBatchNoName;
    texts[8] = DefaultDeliveryTypeName;
    texts[9] = DefaultCarNoName;
    texts[10] = DefaultSupervisorName;
    texts[11] = DefaultAccountantName;
    texts[12] = DefaultPayeeName;
    texts[13] = CurrentOperatorName;
    texts[14] = CurrentDepartmentName;
    texts[15] = DefaultChargeTypeName;
    SetBoxTexts(texts);
    Edit1->setText(number);
    Pricing = {};
    FillPrintStyles();
}

void Frame::FillPrintStyles() {
    BoxPrintStyle->clear();
    db::MemTable styles;
    LoadPrintStyleList(styles, PrintStyleList::NoteEditor);
    const int id = styles.fieldIndex(QStringLiteral("printcfgid"));
    const int name = styles.fieldIndex(QStringLiteral("stylename"));
    // The style's name is shown and its id kept as item data; a missing column leaves the box
    // empty.
    for (int r = 0; id >= 0 && name >= 0 && r < styles.rowCount(); ++r)
        BoxPrintStyle->addItem(styles.value(r, name).toString(), styles.value(r, id));
    if (BoxPrintStyle->count() > 0)
        BoxPrintStyle->setCurrentIndex(0);
}

void Frame::ApplyCopiedHeader(const std::shared_ptr<db::MemTable>& source) {
    StoredBill copied;
    // A source that no longer exists leaves the new note's defaults.
    if (!ReadStoredBill(*source, copied))
        return;
    Box_Company->setTag(copied.header.companyid);
    SetBoxTexts(copied.header.texts);
    Pricing = {copied.customerDiscount, copied.customerPriceLevel};
}

void Frame::ShowBillHeader(const std::shared_ptr<db::MemTable>& master) {
    StoredBill stored;
    if (!ReadStoredBill(*master, stored)) {
        // Nothing to compare the boxes with: the note cannot be saved.
        FDM_Master1.reset();
        BitBtn1->setEnabled(false);
        SetLocked(true);
        return;
    }
    FDM_Master1 = stored;
    DateTimePicker1->setDate(stored.header.billdate);
    Edit1->setText(stored.header.billcode);
    EditOP->setText(master->text(QStringLiteral("op_name")));
    Box_Company->setTag(stored.header.companyid);
    SetBoxTexts(stored.header.texts);
    Pricing = {stored.customerDiscount, stored.customerPriceLevel};
    // Only a bill in the Normal state can be changed; a voided one is shown locked, with BitBtn1
    // disabled.
    const bool editable = BillEditable(stored.billstate);
    BitBtn1->setEnabled(editable);
    SetLocked(!editable);
}

void Frame::BuildBillGrid(const std::shared_ptr<db::MemTable>& config) {
    // Refilling the list changes the box's text, so what stood there is kept and put back
    // afterwards.
    const QString remark = Edit2->currentText();
    Edit2->clear();
    Edit2->addItems(RemarkTexts(0));
    Edit2->setCurrentText(remark);
    // The same configuration again (a new note after a save) keeps the columns as they are.
    const ui::GridColumnConfig columns = GridColumnsFromConfig(*config, 0);
    if (!(columns == cxGDBTV_D1->columnConfig()))
        cxGDBTV_D1->setColumnConfig(columns);
    if (cxGDBTV_D1->columnConfig().indexOfField(QStringLiteral("d_remark")) >= 0)
        cxGDBTV_D1->setComboItems(QStringLiteral("d_remark"), RemarkTexts(1));
}

namespace {

// A copied value as the target field takes it: dates keep their day, date-times their whole seconds;
// a null stays null, so the new row's defaults fill it.
QVariant CopiedValue(db::FieldType type, const QVariant& value) {
    if (value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty()))
        return {};
    switch (type) {
    case db::FieldType::Text:
        return value.toString();
    case db::FieldType::Date:
        return value.toDate();
    case db::FieldType::DateTime: {
        // 10:15:30.750 loses 750 ms and becomes 10:15:30.000.
        QDateTime at = value.toDateTime();
        return at.addMSecs(-at.time().msec());
    }
    case db::FieldType::Boolean:
        return value.toBool();
    case db::FieldType::Integer:
    case db::FieldType::Number:
        return value.toDouble();
    }
    return value;
}

} // namespace

// Each source row becomes a new row of the note: every field but the keys, then the row computation.
// A value that does not fit ends the copy; the rows copied so far stay.
void Frame::ApplyCopiedRows(const std::shared_ptr<db::MemTable>& source) {
    if (!source->isActive() || !FDM_Detail1.isActive())
        return;
    try {
        for (int r = 0; r < source->rowCount(); ++r) {
            FDM_Detail1.append();
            for (int f = 0; f < FDM_Detail1.fieldCount(); ++f) {
                const db::FieldDef& field = FDM_Detail1.field(f);
                // Matched by name, so the column order of the two tables need not agree; a field
                // the source lacks keeps the value append gave it.
                const int from = source->fieldIndex(field.name);
                if (from < 0 || field.name == QLatin1String("saleid") ||
                    field.name == QLatin1String("saledetailid"))
                    continue;
                FDM_Detail1.setValue(f, CopiedValue(field.type, source->value(r, from)));
            }
            // A refused row is dropped alone and the copy goes on, unlike an exception, which ends
            // it.
            if (!FDM_Detail1.post())
                FDM_Detail1.cancel();
        }
    } catch (const std::exception&) {
        FDM_Detail1.cancel();
    }
    FDM_Detail1.first();
}

void Frame::ApplyHeaderCaptions(const std::shared_ptr<db::MemTable>& config) {
    if (config->isActive())
        ApplyLabelCaptions(GridPanel1, *config);
}

void Frame::SetLoadIndicator(bool on) {
    ShowActivityIndicator(AID_Cmmon, on);
}

void Frame::SetCaptionIndicator(bool on) {
    ShowActivityIndicator(AID_Label, on);
}

// A call with show must be followed by one without, or the grid's views stay suspended;
// ReloadBillGrid makes the second call in its final step. focusMode counts only when hiding: 2
// moves the cursor to the end of Box_Company, 0 leaves the focus alone.
void Frame::SetWaitVisible(bool show, const QString& text, int focusMode) {
    if (show) {
        FDM_Detail1.suspendViews();
        SetSharedWaitVisible(this, true, text);
        return;
    }
    FDM_Detail1.resumeViews();
    SetSharedWaitVisible(this, false);
    if (focusMode == 2) {
        Box_Company->setFocus();
        Box_Company->end(false);
    }
}

void Frame::ShowInfoSync(const QString& text) {
    ShowInfo(text);
}
