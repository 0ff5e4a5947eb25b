/*
 * Gets the editor ready for a note and builds its rows grid. PrepareBill sets the boxes by the
 * user's rights and the global settings, starts the note's own load and then the load of the
 * grid's column configuration. The worker bodies fill shared tables, while the widgets are changed
 * in a final step handed to the UI thread. The note's load and the grid's load each hold one count
 * in m_busy until their last step, so IsBusy stays true until both are over.
 */
#include "bills/SS_SaleInfo1.h"

#include "core/AppGlobals.h"
#include "core/LoadQuery.h"
#include "core/MyAnonymousProcedure.h"
#include "core/RecordKeys.h"
#include "core/Rights.h"
#include "core/SystemSettings.h"
#include "core/TextRoutines.h"
#include "core/ui/Messages.h"
#include "note/NoteDocument.h"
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
    // An empty style sheet takes the grey away again, so a box greyed by one preparation gets its
    // colour back in the next.
    const QString style = on ? QString() : QStringLiteral("color: gray;");
    label->setStyleSheet(style);
    // The date's caption comes without a box, as the date box is switched with setEnabled instead.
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
    // A table the query left inactive ends the loop at once, and the list of choices is then
    // empty.
    for (int r = 0; remarks.isActive() && r < remarks.rowCount(); ++r)
        texts << remarks.value(r, 0).toString();
    return texts;
}

} // namespace

void Frame::PrepareBill() {
    PrepareBill(m_note->mode() == 0, m_note->saleId());
}

void Frame::PrepareStoredBill(qint64 saleId) {
    PrepareBill(false, saleId);
}

void Frame::PrepareBill(bool newBill, qint64 saleId) {
    // Either the customer is typed by hand, without the picker, or the box is read-only and filled
    // through the picker's panel. Both branches set all three properties, so nothing stays from a
    // preparation under the other setting.
    if (input_companyname) {
        Box_Company->setPopupPanel(nullptr);
        Box_Company->setReadOnly(false);
        // The caption loses its last character: "客户：" would give "请输入客户".
        Box_Company->setPlaceholderText(QStringLiteral("请输入") + DropLastChar(Label1->text()));
    } else {
        Box_Company->setPopupPanel(PL_TwoQuery);
        Box_Company->setReadOnly(true);
        Box_Company->setPlaceholderText(QString());
    }
    const bool mayPrint = HasRight(QStringLiteral("0101007"));
    CheckBox1->setEnabled(mayPrint);
    // The tick is cleared as well as disabled without the print right, because SaveFinished looks
    // at the tick alone when it decides to print.
    CheckBox1->setChecked(mayPrint && PrintOnSaveDefault);
    DateTimePicker1->setEnabled(editbilldate);
    ShowEnabled(Label23, nullptr, editbilldate);
    Edit1->setReadOnly(!editbillcode);
    ShowEnabled(Label30, Edit1, editbillcode);
    // A copy is taken once, by this preparation only.
    const int copyId = newBill ? std::exchange(CopySaleId, 0) : (CopySaleId = 0);
    for (QWidget* w :
         std::initializer_list<QWidget*>{Label29, BoxPrintStyle, CheckBox1, BitBtn4, SpdSelTradeFlag})
        w->setVisible(newBill);
    SetLoadIndicator(true);
    // A load still running is taken as counted already. Counted twice and ended by one NoteLoaded,
    // m_busy would stay at 1 and ValidateAndSaveBill would return at once from then on. The test
    // has to come before prepareNew or load starts the next one.
    if (!m_note->loading())
        BeginWork(); // ended by NoteLoaded
    // A new note is unlocked here, since NoteLoaded returns early in mode 0; a stored note waits
    // for NoteLoaded to decide.
    if (newBill) {
        BitBtn1->setEnabled(true);
        SetLocked(false);
        FillPrintStyles();
        m_note->prepareNew(copyId);
    } else {
        m_note->load(saleId);
    }
    ReloadBillGrid(false, WaitTextGridConfig, {});
}

// Ends the count PrepareBill began, in both modes, and so does it before the mode is looked at.
void Frame::NoteLoaded(bool found) {
    SetLoadIndicator(false);
    EndWork();
    if (m_note->mode() == 0)
        return;
    // A stored note that is not there has nothing to compare the boxes with: it cannot be saved.
    const bool editable = found && m_note->editable();
    // hasUnsavedWork reads this enabled state too: a stored note that cannot be saved closes
    // without a question.
    BitBtn1->setEnabled(editable);
    SetLocked(!editable);
}

namespace {

// A worker's last step, run when its body ends, also by an error: the step gets what the body found.
template <class Found, class Step>
ScopedStep FinalStep(const Worker<Frame>& w, const std::shared_ptr<Found>& found, Step step) {
    // The caller keeps the result in a named local until its body ends, as destroying it runs the
    // step; a discarded result would run it before anything is loaded. The step shares ownership
    // of the found data, which therefore outlives the body.
    return ScopedStep([last = w.step([found, step](Frame& f) { step(f, *found); })] { Synchronize(last); });
}

// What the grid's worker hands to the UI thread. Both tables exist from the start, so
// BuildBillGrid can dereference them even after a load that failed.
struct GridFound {
    std::shared_ptr<db::MemTable> config = std::make_shared<db::MemTable>();
    std::shared_ptr<db::MemTable> allConfig = std::make_shared<db::MemTable>(); // hidden rows too
    QString message;                                                            // of the step run first
};

} // namespace

void Frame::ReloadBillGrid() {
    ReloadBillGrid(KeepsRows(), WaitTextGridConfig, {});
}

void Frame::ReloadWithNewSettings(std::function<QString()> write) {
    ReloadBillGrid(KeepsRows(), WaitTextLoading, std::move(write));
}

// A row still being edited counts although it may not have reached the change log yet.
bool Frame::KeepsRows() const {
    return FDM_Detail1.isActive() &&
           (FDM_Detail1.hasChanges() || FDM_Detail1.state() != db::TableState::Browse);
}

// The columns are built in the one step that ends the load; the rows are the note's, loaded with it.
void Frame::ReloadBillGrid(bool keepRows, const QString& waitText, std::function<QString()> first) {
    // An open row is posted before the worker starts, or cancelled when the post is refused, so
    // that no half-edited row is left when the rows are computed again.
    if (keepRows && FDM_Detail1.state() != db::TableState::Browse && !FDM_Detail1.post())
        FDM_Detail1.cancel();
    // Noted before `first` is moved into the worker, after which it can no longer be asked.
    const bool newSettings = bool(first);
    SetWaitVisible(true, waitText, 0);
    BeginWork();
    StartWorker(this, [keepRows, newSettings, first = std::move(first)](Worker<Frame>& w) {
        auto found = std::make_shared<GridFound>();
        const auto done = FinalStep(w, found, [keepRows, newSettings](Frame& f, const GridFound& g) {
            if (newSettings) {
                // The settings are read on the UI thread, whose values they are, and given to the note.
                db::MemTable sysSet, regUser;
                LoadSystemSettings(sysSet, regUser);
                f.Note().setSettings(CurrentNoteSettings());
            }
            // The rows typed so far are computed again under the new settings.
            if (keepRows && newSettings)
                f.Note().computeRowsAgain();
            // Comes after the new computation, because the amount columns shown depend on the
            // rows' contents.
            f.BuildBillGrid(g.config, g.allConfig);
            // Focus mode 2 puts the cursor into the customer box; after a change of settings the
            // focus is left alone.
            f.SetWaitVisible(false, QString(), newSettings ? 0 : 2);
            f.EndWork();
            if (!g.message.isEmpty())
                f.ShowInfoSync(g.message);
        });
        // Runs ahead of the configuration load, so that what it writes is there when the final
        // step reads the settings. If it throws, the message stays empty and the grid is still
        // built.
        if (first) {
            try {
                found->message = first();
            } catch (...) {
            }
        }
        LoadGridConfig(*found->config, RowsGridName, true);
        LoadGridConfig(*found->allConfig, RowsGridName, false);
    });
}

// Has its own indicator and no count in m_busy, so loading captions holds up neither a save nor
// closing.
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

void Frame::FillPrintStyles() {
    BoxPrintStyle->clear();
    db::MemTable styles;
    LoadPrintStyleList(styles, PrintStyleList::NoteEditor);
    // A missing column gives index -1 and the box stays empty, which SaveFinished takes as nothing
    // to print with. The id goes in as item data, where PrintSavedBill reads it.
    const int id = styles.fieldIndex(QStringLiteral("printcfgid"));
    const int name = styles.fieldIndex(QStringLiteral("stylename"));
    for (int r = 0; id >= 0 && name >= 0 && r < styles.rowCount(); ++r)
        BoxPrintStyle->addItem(styles.value(r, name).toString(), styles.value(r, id));
    if (BoxPrintStyle->count() > 0)
        BoxPrintStyle->setCurrentIndex(0);
}

void Frame::BuildBillGrid(const std::shared_ptr<db::MemTable>& config,
                          const std::shared_ptr<db::MemTable>& allConfig) {
    // The note's load runs on its own and may have filled the remark already, so the text is put
    // back after the list is renewed.
    const QString remark = Edit2->currentText();
    Edit2->clear();
    Edit2->addItems(RemarkTexts(0));
    Edit2->setCurrentText(remark);
    // The same configuration again (a new note after a save) keeps the columns as they are.
    m_rowsLayout = GridColumnsFromConfig(*config, 0);
    // Taken from the configuration with hidden rows, so that a hidden column can still be shown
    // when the amounts are computed from it.
    m_amountSources = AmountSourceColumns::of(*allConfig);
    m_amountSources.show(cxGDBTV_D1, m_rowsLayout, FDM_Detail1);
    if (cxGDBTV_D1->columnConfig().indexOfField(QStringLiteral("d_remark")) >= 0)
        cxGDBTV_D1->setComboItems(QStringLiteral("d_remark"), RemarkTexts(1));
}

void Frame::ShowAmountSources() {
    // The layout is empty until BuildBillGrid has run, and there are no columns to arrange before
    // that.
    if (!cxGDBTV_D1->isEditing() && !m_rowsLayout.columns.isEmpty())
        m_amountSources.show(cxGDBTV_D1, m_rowsLayout, FDM_Detail1);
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

// The focus mode matters only when the wait text is taken away.
void Frame::SetWaitVisible(bool show, const QString& text, int focusMode) {
    if (show) {
        SetSharedWaitVisible(this, true, text);
        return;
    }
    SetSharedWaitVisible(this, false);
    if (focusMode == 2) {
        Box_Company->setFocus();
        Box_Company->end(false);
    }
}

void Frame::ShowInfoSync(const QString& text) {
    ShowInfo(text);
}
