/*
 * Takes one record through an editor dialog: load, edit, check, save and merge into the opener's
 * grid. The first show event applies the rights, finds the key and starts the workers, whose
 * results come back through sync steps on the dialog. A button sets SaveMode before Save checks
 * the boxes and hands the job from BuildSave to a worker; SaveFinished then shows a refusal or
 * passes the stored record on. OpenMode, SaveMode, RecordId and FDM_Edit1 carry the state between
 * these steps, so the opener has to set OpenMode and OpenerView before the first show.
 */
#include "shell/lists/MasterEditFrame.h"

#include "core/AppGlobals.h"
#include "core/MyAnonymousProcedure.h"
#include "core/Pinyin.h"
#include "core/Rights.h"
#include "core/TextRoutines.h"
#include "core/ui/Messages.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/FocusedButtonEnter.h"
#include "platform/ui/GridView.h"
#include "shell/GridConfigStore.h"
#include "shell/GridRoutines.h"
#include "shell/LabelCaptions.h"
#include "shell/TableCopy.h"
#include "shell/WaitLoading1.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPushButton* newButton(QWidget* parent, const char* name, const char* caption) {
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QLatin1String(name));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
    // one that does not have the focus.
    button->setAutoDefault(false);
    button->setMinimumSize(110, 32);
    return button;
}

// Takes both the main Return key and the keypad's Enter. Shift may be held, but a combination with
// Ctrl or Alt is left to other handlers.
bool isEnter(const QKeyEvent* key) {
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

} // namespace

TMasterEditFrame::TMasterEditFrame(const char* functionNumber, const QString& keyColumn, QWidget* owner)
    : TypedWorkDialog(owner), Panel_Right(new QWidget(this)),
      BitBtn1(newButton(Panel_Right, "BitBtn1", "保存新增(&S)")),
      BitBtn2(newButton(Panel_Right, "BitBtn2", "保存退出(&A)")),
      BitBtn3(newButton(Panel_Right, "BitBtn3", "取消退出(&C)")),
      AID_Label(new ui::ActivityIndicator(Panel_Right)), FunctionNumber(QLatin1String(functionNumber)),
      KeyColumn(keyColumn) {
    auto* right = new QVBoxLayout(Panel_Right);
    right->addWidget(BitBtn1);
    right->addWidget(BitBtn2);
    right->addWidget(BitBtn3);
    right->addStretch();
    right->addWidget(AID_Label, 0, Qt::AlignHCenter);
    AID_Label->hide();
    connect(BitBtn1, &QPushButton::clicked, this, &TMasterEditFrame::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TMasterEditFrame::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TMasterEditFrame::BitBtn3Click);
}

TMasterEditFrame::~TMasterEditFrame() = default;

bool TMasterEditFrame::HasEditRight(const char* operation) const {
    return HasRight(QStringLiteral("01") + FunctionNumber + QLatin1String(operation));
}

void TMasterEditFrame::showEvent(QShowEvent* event) {
    TypedWorkDialog::showEvent(event);
    if (m_started)
        return;
    // A dialog can be shown more than once; the flag keeps a later show from starting the loads
    // again over what the operator has typed.
    m_started = true;
    BitBtn1->setEnabled(HasEditRight("03"));
    BitBtn2->setEnabled(HasEditRight("04"));
    // The key stays 0 unless the opener's table is open, has a current row and contains the key
    // column. The record loader is then called with key 0, so each editor's loader must cope with
    // it.
    RecordId = 0;
    if (OpenMode == 1 && OpenerView && OpenerView->table()) {
        const db::MemTable* rows = OpenerView->table();
        if (rows->isActive() && rows->currentRow() >= 0 && rows->hasField(KeyColumn))
            RecordId = rows->integer(KeyColumn);
    }
    // The filter lets eventFilter see Enter before the box does. FocusOrder must not contain a
    // null pointer.
    for (QWidget* box : FocusOrder())
        box->installEventFilter(this);
    StartOwnLoads();
    StartRecordLoad();
    if (!LabelGridName().isEmpty())
        StartLabelLoad();
}

void TMasterEditFrame::SetWaitVisible(bool show, const QString& text) {
    SetModalWaitVisible(this, ModalWaitWindow, show, text);
}

void TMasterEditFrame::SetLabelBusy(bool busy) {
    ShowActivityIndicator(AID_Label, busy);
}

void TMasterEditFrame::FocusNameBox() {
    if (QLineEdit* box = NameBox()) {
        box->setFocus(Qt::OtherFocusReason);
        box->end(false);
    }
}

void TMasterEditFrame::StartRecordLoad() {
    // Loader and key are captured here on the UI thread, so the worker does not read the dialog's
    // fields while it runs.
    StartWorker(this, [load = RecordLoader(), key = RecordId](Worker<TMasterEditFrame>& w) {
        {
            const auto wait = w.waitStep(&TMasterEditFrame::SetWaitVisible, WaitTextLoading);
            auto record = std::make_shared<db::MemTable>();
            load(*record, key);
            w.sync(&TMasterEditFrame::ShowLoadedRecord, record);
        }
        // Stands outside the block so that the wait step has ended before the name box takes the
        // focus.
        w.sync(&TMasterEditFrame::FocusNameBox);
    });
}

void TMasterEditFrame::ShowLoadedRecord(const std::shared_ptr<db::MemTable>& record) {
    // The order matters: ShowRecord reads FDM_Edit1, so the copy comes first, and
    // KeepEnteredValues has to meet the boxes already filled.
    CopyMemTable(*record, FDM_Edit1);
    ShowRecord(OpenMode);
    KeepEnteredValues();
}

void TMasterEditFrame::StartLabelLoad() {
    StartWorker(this, [grid = LabelGridName()](Worker<TMasterEditFrame>& w) {
        const auto busy = w.during([](TMasterEditFrame& e) { e.SetLabelBusy(true); },
                                   [](TMasterEditFrame& e) { e.SetLabelBusy(false); });
        auto config = std::make_shared<db::MemTable>();
        LoadLabelConfig(*config, grid);
        w.sync(&TMasterEditFrame::ApplyLabels, config);
    });
}

void TMasterEditFrame::ApplyLabels(const std::shared_ptr<db::MemTable>& config) {
    for (QWidget* panel : LabelPanels())
        ApplyLabelCaptions(panel, *config);
}

void TMasterEditFrame::BitBtn1Click() {
    SaveMode = 0;
    Save();
}

void TMasterEditFrame::BitBtn2Click() {
    SaveMode = OpenMode + 1;
    Save();
}

void TMasterEditFrame::BitBtn3Click() {
    reject();
}

bool TMasterEditFrame::RequireText(QLineEdit* box, QLabel* label) {
    const bool blankTaken = box == NameBox() && AcceptsBlankName();
    if (!(blankTaken ? box->text() : box->text().trimmed()).isEmpty())
        return true;
    // The caption's last character, its colon, is dropped: "名称：" gives "名称不能为空，请重新输入！". Without a
    // label the message starts at "不能为空".
    ShowInfo(DropLastChar(label ? label->text() : QString()) + QStringLiteral("不能为空，请重新输入！"));
    box->setFocus(Qt::OtherFocusReason);
    return false;
}

void TMasterEditFrame::Save() {
    if (!RequireText(NameBox(), NameLabel()))
        return;
    if (SaveMode == 2 && CodeBox() && !RequireText(CodeBox(), CodeLabel()))
        return;
    if (!CheckBeforeSave())
        return;
    // BuildSave runs while the capture is made, still on the UI thread, so the job can take its
    // values from the boxes before the worker starts.
    StartWorker(this, [job = BuildSave()](Worker<TMasterEditFrame>& w) {
        auto stored = std::make_shared<db::MemTable>();
        SaveOutcome result;
        {
            const auto wait = w.waitStep(&TMasterEditFrame::SetWaitVisible, WaitTextSaving);
            result = job(*stored);
        }
        w.sync(&TMasterEditFrame::SaveFinished, result, stored);
    });
}

void TMasterEditFrame::SaveFinished(const SaveOutcome& result, const std::shared_ptr<db::MemTable>& stored) {
    // A refusal leaves the modes, the key and the typed values as they are, so the operator can
    // correct the boxes and press the same button again.
    if (result.refused()) {
        ShowInfo(result.message());
        FocusNameBox();
        return;
    }
    // MergeIntoOpener copies from FDM_Edit1, so the stored record has to be there first.
    // RecordSaved follows once the opener's rows have been dealt with.
    CopyMemTable(*stored, FDM_Edit1);
    MergeIntoOpener();
    RecordSaved();
    if (SaveMode != 0) {
        accept();
        return;
    }
    // The boxes now hold a new record: every later save is an insert.
    OpenMode = 0;
    RecordId = 0;
    ShowRecord(0);
    KeepEnteredValues();
    FocusNameBox();
    // Closed last, after the merge, RecordSaved and ShowRecord have had their chance to read the
    // stored record.
    FDM_Edit1.close();
}

void TMasterEditFrame::MergeIntoOpener() {
    db::MemTable* rows = OpenerView ? OpenerView->table() : nullptr;
    if (!rows || !rows->isActive() || !FDM_Edit1.isActive() || FDM_Edit1.isEmpty())
        return;
    // An update whose row is no longer among the opener's rows is appended instead: with RecordId
    // 7 saved and no row 7 to be found, the record appears as a new row. locate also makes the
    // found row the one that edit changes.
    const bool update = SaveMode == 2 && rows->locate(KeyColumn, RecordId);
    if (!(update ? rows->edit() : rows->append()))
        return;
    try {
        for (int f = 0; f < rows->fieldCount(); ++f) {
            const db::FieldDef& field = rows->field(f);
            // Fields are matched by name, so the two tables may order their columns differently; a
            // field that the stored record lacks keeps its value.
            const int from = FDM_Edit1.fieldIndex(field.name);
            if (from < 0)
                continue;
            const bool readOnly = field.readOnly;
            rows->setFieldReadOnly(f, false);
            rows->setValue(f, FDM_Edit1.value(from));
            rows->setFieldReadOnly(f, readOnly);
        }
        // A row that cannot be posted is cancelled, so the opener's table does not stay in the
        // middle of an edit.
        if (!rows->post())
            rows->cancel();
    } catch (const std::exception&) {
        rows->cancel();
    }
}

bool TMasterEditFrame::FocusNext(QWidget* from) {
    const QList<QWidget*> order = FocusOrder();
    const qsizetype at = order.indexOf(from);
    // indexOf gives -1 for a widget outside the order, and the loop then does not run. Boxes that
    // cannot take the focus are passed over: with the box at index 2 disabled, Enter in index 1
    // goes to index 3.
    for (qsizetype i = at + 1; at >= 0 && i < order.size(); ++i) {
        QWidget* next = order[i];
        if (next->isEnabled() && next->focusPolicy() != Qt::NoFocus) {
            // A box on a hidden page cannot take the focus, so its page is brought up first.
            RevealBox(next);
            next->setFocus(Qt::TabFocusReason);
            if (auto* line = qobject_cast<QLineEdit*>(next))
                line->selectAll();
            return true;
        }
    }
    return false;
}

bool TMasterEditFrame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && isEnter(static_cast<QKeyEvent*>(event))) {
        // A combo box whose list is open keeps its Enter, which picks the highlighted entry.
        auto* box = qobject_cast<QWidget*>(watched);
        auto* combo = qobject_cast<QComboBox*>(watched);
        // The last box keeps its Enter (a new line of a memo).
        if (box && !(combo && combo->view() && combo->view()->isVisible()) && FocusNext(box))
            return true;
        // Reached when no later box could take the focus. The indexOf test limits the jump to
        // boxes that are in the order now, as FocusOrder is asked afresh at each key.
        if (box && LastBoxMovesToButtons() && FocusOrder().indexOf(box) >= 0)
            for (QPushButton* button : {BitBtn1, BitBtn2, BitBtn3})
                if (button->isEnabled()) {
                    button->setFocus(Qt::TabFocusReason);
                    return true;
                }
    }
    return TypedWorkDialog::eventFilter(watched, event);
}

void TMasterEditFrame::keyPressEvent(QKeyEvent* event) {
    // Enter presses only the button that has the focus (the program's rule for every window, applied here
    // too where the editor runs without the program's filter), never a default button; Esc closes without
    // saving.
    if (isEnter(event)) {
        ui::PressFocusedButton(QApplication::focusWidget(), event);
        return;
    }
    TypedWorkDialog::keyPressEvent(event);
}

void TMasterEditFrame::FillMnemonicFromName(QLineEdit* nameBox, QLineEdit* mnemonicBox) {
    // A mnemonic that is already there is not overwritten. Clearing it and leaving the box fills
    // it again, as long as the name is not empty.
    const auto fill = [nameBox, mnemonicBox] {
        if (mnemonicBox->text().isEmpty() && !nameBox->text().isEmpty())
            mnemonicBox->setText(PinyinInitials(nameBox->text()));
    };
    connect(nameBox, &QLineEdit::editingFinished, this, fill);
    connect(mnemonicBox, &QLineEdit::editingFinished, this, fill);
}
