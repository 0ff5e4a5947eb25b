/*
 * Lets the user fill in one print style and stores it as a new row or as a change of an existing
 * one. Each time the dialog opens, a worker reads the pr_printcfg row and, for an addition, the
 * next running number, and ShowPrintStyle fills the boxes on the UI thread. An addition has its
 * template file checked by one worker before a second one saves; a change is saved at once. The
 * stored row then comes back to be merged into the manager's table before the dialog accepts.
 * EditMode, StyleType, ImportFile and ManagerTable must be set before the dialog is shown.
 */
#include "printing/PR_PrintCfgEdit1.h"

#include "core/AppGlobals.h"
#include "core/DataAccess.h"
#include "core/MyAnonymousProcedure.h"
#include "core/ui/EnterMovesFocus.h"
#include "core/ui/Messages.h"
#include "core/ui/WindowRoutines.h"
#include "platform/ui/FixedDialog.h"
#include "printing/PrintStyleKind.h"
#include "shell/WaitLoading1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// QLineEdit also cuts text set by code to its maximum length, so the base name of an imported file
// is proposed with at most 50 characters.
constexpr int TextLength = 50;

QLineEdit* textBox(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(TextLength);
    return edit;
}

QString typeName(int flag) {
    const PrintStyleKind* kind = FindPrintStyleKind(flag);
    return kind ? QString::fromUtf8(kind->defaultName) : QString();
}

// The stored row as the editor shows it.
PrintStyleText storedText(const db::MemTable& row) {
    // The values are positional and must keep the order used in typedText(), because
    // UpdatePrintStyle receives both as the before and after state.
    return {row.text(QStringLiteral("stylename")), row.text(QStringLiteral("MydefineName")),
            row.text(QStringLiteral("remark")), row.boolean(QStringLiteral("defaultstyle"))};
}

} // namespace

// Members are initialised in the order of their declaration, so Panel1 must stay declared ahead of
// the boxes that take it as parent.
TFrm_PR_PrintCfgEdit1::TFrm_PR_PrintCfgEdit1(QWidget* owner)
    : TypedWorkDialog(owner), Panel1(new QWidget(this)), ComboBox1(new QComboBox(Panel1)),
      Edit1(textBox(Panel1, "Edit1")), Edit2(textBox(Panel1, "Edit2")), Edit4(textBox(Panel1, "Edit4")),
      Edit3(textBox(Panel1, "Edit3")), CheckBox1(new QCheckBox(QStringLiteral("默认样式"), Panel1)),
      BitBtn2(new QPushButton(QStringLiteral("保存(&S)"), this)),
      BitBtn3(new QPushButton(QStringLiteral("取消(&C)"), this)) {
    setObjectName(QStringLiteral("Frm_PR_PrintCfgEdit1"));
    setWindowTitle(QStringLiteral("打印资料"));
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setMaxVisibleItems(20);
    Edit3->setReadOnly(true);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    auto* fields = new QFormLayout(Panel1);
    fields->setVerticalSpacing(14);
    fields->addRow(QStringLiteral("样式类型："), ComboBox1);
    fields->addRow(QStringLiteral("样式名称："), Edit1);
    fields->addRow(QStringLiteral("自定义抬头："), Edit2);
    fields->addRow(QStringLiteral("说明："), Edit4);
    fields->addRow(QStringLiteral("打印文件名称："), Edit3);
    fields->addRow(QString(), CheckBox1);
    auto* buttons = NewButtonRow({BitBtn2, BitBtn3});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Panel1);
    layout->addStretch();
    layout->addLayout(buttons);
    EnterMovesFocus({Edit1, Edit2, Edit4, Edit3, BitBtn2});
    connect(BitBtn2, &QPushButton::clicked, this, &TFrm_PR_PrintCfgEdit1::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
    ui::makeFixedDialog(this, {347, 396});
}

void TFrm_PR_PrintCfgEdit1::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show event comes from the window system, for example when a minimised window
    // is restored. Loading again at that point would overwrite what the user has typed.
    if (event->spontaneous())
        return;
    CentreOnDesktop(this);
    ComboBox1->clear();
    // Each entry carries its flag as item data, so the kind is found by flag below and not by its
    // position in the list.
    for (const PrintStyleKind& kind : PrintStyleKinds)
        ComboBox1->addItem(QString::fromUtf8(kind.defaultName), kind.flag);
    // Without a current row, or for an addition, the key is 0. The load then still runs, but
    // ShowLoadedStyle ignores the row of an addition.
    PrintCfgId = EditMode == 1 && ManagerTable && ManagerTable->currentRow() >= 0
                     ? int(ManagerTable->integer(QStringLiteral("printcfgid")))
                     : 0;
    // The kind's name is the proposed title of a new style; for a change the loaded row replaces
    // it.
    Edit2->setText(typeName(StyleType));
    ComboBox1->setCurrentIndex(ComboBox1->findData(StyleType));
    ComboBox1->setEnabled(false);
    StartLoad();
}

void TFrm_PR_PrintCfgEdit1::SetWaitVisible(bool show, const QString& text) {
    SetModalWaitVisible(this, ModalWaitWindow, show, text);
}

void TFrm_PR_PrintCfgEdit1::StartLoad() {
    // The worker gets copies of the key, mode and kind taken on the UI thread, so it need not read
    // the dialog's members while it runs.
    StartWorker(this,
                [id = PrintCfgId, add = EditMode == 0, flag = StyleType](Worker<TFrm_PR_PrintCfgEdit1>& w) {
                    const auto focus =
                        w.during([](TFrm_PR_PrintCfgEdit1&) {}, &TFrm_PR_PrintCfgEdit1::FocusPrintStyleName);
                    // Declared after the focus step and therefore destroyed before it, so the wait
                    // ends first and the name box gets the focus afterwards.
                    const auto wait = w.waitStep(&TFrm_PR_PrintCfgEdit1::SetWaitVisible, WaitTextLoading);
                    auto row = std::make_shared<db::MemTable>();
                    LoadQuery(*row, QueryMode::AllRows, "pr_printcfg", "*", "printcfgid asc", 0,
                              SqlText::equals(QStringLiteral("printcfgid"), id));
                    const int nextNo = add ? NextPrintStyleNo(flag) : 0;
                    w.sync(&TFrm_PR_PrintCfgEdit1::ShowPrintStyle, row, nextNo);
                });
}

void TFrm_PR_PrintCfgEdit1::ShowPrintStyle(const std::shared_ptr<db::MemTable>& row, int nextNo) {
    ShowLoadedStyle(*row, nextNo);
    KeepEnteredValues();
}

void TFrm_PR_PrintCfgEdit1::ShowLoadedStyle(db::MemTable& row, int nextNo) {
    if (EditMode == 1) {
        if (!row.isActive() || !row.first())
            return;
        // Kept as the state before editing; StartSavePrintStyle hands it to UpdatePrintStyle
        // together with the typed values.
        m_loaded = storedText(row);
        ComboBox1->setCurrentIndex(ComboBox1->findText(row.text(QStringLiteral("DefaultName"))));
        Edit1->setText(m_loaded.styleName);
        Edit2->setText(m_loaded.mydefineName);
        Edit3->setText(row.text(QStringLiteral("PrintFile")));
        Edit4->setText(m_loaded.remark);
        CheckBox1->setChecked(m_loaded.defaultStyle);
        return;
    }
    CurNo = nextNo;
    const PrintStyleKind* kind = FindPrintStyleKind(StyleType);
    // With running number 3 the name is the kind's prefix followed by "3.fr3". An unknown kind or
    // a number of 0 leaves it empty, and SaveCheckedPrintStyle refuses to save such a style.
    NewPrintFile =
        kind && CurNo > 0 ? QLatin1String(kind->filePrefix) + QString::number(CurNo) + ".fr3" : QString();
    Edit3->setText(NewPrintFile);
}

void TFrm_PR_PrintCfgEdit1::FocusPrintStyleName() {
    Edit1->setFocus();
    // Moves the cursor to the end without selecting, so typing extends a proposed name instead of
    // replacing it.
    Edit1->end(false);
}

PrintStyleText TFrm_PR_PrintCfgEdit1::typedText() const {
    return {Edit1->text(), Edit2->text(), Edit4->text(), CheckBox1->isChecked()};
}

void TFrm_PR_PrintCfgEdit1::BitBtn2Click() {
    if (EditMode != 0) {
        StartSavePrintStyle();
        return;
    }
    // An imported file takes precedence over the sample of the kind.
    SourceFile = !ImportFile.isEmpty() ? ImportFile : SamplePrintTemplatePath(StyleType);
    // Reading the chosen file as a template may take a while on a large one.
    StartWorker(this, [source = SourceFile](Worker<TFrm_PR_PrintCfgEdit1>& w) {
        QString error;
        {
            // The inner block ends the wait before the result is handed over, so no message
            // appears under the wait window.
            const auto wait = w.waitStep(&TFrm_PR_PrintCfgEdit1::SetWaitVisible, WaitTextLoading);
            error = CheckTemplateFile(source);
        }
        w.sync(&TFrm_PR_PrintCfgEdit1::SaveCheckedPrintStyle, error);
    });
}

void TFrm_PR_PrintCfgEdit1::SaveCheckedPrintStyle(const QString& templateError) {
    if (!templateError.isEmpty()) {
        ShowInfo(templateError);
        return;
    }
    if (NewPrintFile.isEmpty()) {
        ShowInfo(QStringLiteral("保存失败！"));
        return;
    }
    StartSavePrintStyle();
}

void TFrm_PR_PrintCfgEdit1::StartSavePrintStyle() {
    if (Edit1->text().trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("样式名称不能为空，请重新输入！"));
        FocusPrintStyleName();
        return;
    }
    StartWorker(this, [mode = EditMode, id = PrintCfgId, flag = StyleType, curno = CurNo, file = NewPrintFile,
                       source = SourceFile, before = m_loaded,
                       after = typedText()](Worker<TFrm_PR_PrintCfgEdit1>& w) {
        auto saved = std::make_shared<db::MemTable>();
        SaveOutcome result;
        {
            const auto wait = w.waitStep(&TFrm_PR_PrintCfgEdit1::SetWaitVisible, WaitTextSaving);
            // The explicit SaveOutcome gives both branches of the conditional one common type.
            result = mode == 0 ? SaveOutcome(AddPrintStyle(flag, curno, file, source, after, saved.get()))
                               : UpdatePrintStyle(id, flag, before, after, saved.get());
        }
        // A refusal leaves the dialog open with the typed values. Any other outcome closes it, but
        // the manager's table is touched only if something was saved.
        if (result.refused()) {
            w.sync(&TFrm_PR_PrintCfgEdit1::ShowPrintStyleSaveError, result.message());
            return;
        }
        if (result.saved())
            w.sync(&TFrm_PR_PrintCfgEdit1::MergePrintStyleRow, saved);
        w.sync([](TFrm_PR_PrintCfgEdit1& editor) { editor.accept(); });
    });
}

void TFrm_PR_PrintCfgEdit1::ShowPrintStyleSaveError(const QString& message) {
    ShowInfo(message);
    FocusPrintStyleName();
}

void TFrm_PR_PrintCfgEdit1::MergePrintStyleRow(const std::shared_ptr<db::MemTable>& saved) {
    Saved = true;
    db::MemTable* target = ManagerTable;
    if (!target || !target->isActive() || !saved->isActive() || !saved->first())
        return;
    // A change goes into the current row of the manager's table, an addition into an appended one.
    if (!(EditMode == 1 ? target->edit() : target->append()))
        return;
    for (int f = 0; f < target->fieldCount(); ++f) {
        // Fields are matched by name, so the two tables may differ in field order, and a field
        // absent from the saved row is left as it is.
        const int from = saved->fieldIndex(target->field(f).name);
        if (from >= 0)
            target->setValue(f, saved->value(from));
    }
    // A row that cannot be posted is cancelled so that the table does not stay in edit state.
    if (!target->post())
        target->cancel();
}
