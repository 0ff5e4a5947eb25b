#pragma once

#include "core/ui/TypedWorkDialog.h"
#include "platform/db/MemTable.h"
#include "printing/PrintStyleStore.h"

#include <QPointer>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TFrm_WaitLoading1;

// The print-style editor "打印资料": adds a style of one kind (template from the kind's sample or from an
// imported file) or changes the name, title, description and default flag of the manager's focused style.
// The manager sets EditMode, StyleType, ImportFile and ManagerTable before showing it; a saved style is
// written straight into the manager's table.
class TFrm_PR_PrintCfgEdit1 : public TypedWorkDialog {
    Q_OBJECT
public:
    explicit TFrm_PR_PrintCfgEdit1(QWidget* owner = nullptr);

    QWidget* Panel1;
    QComboBox* ComboBox1;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QLineEdit* Edit4;
    QLineEdit* Edit3;
    QCheckBox* CheckBox1;
    QPushButton* BitBtn2;
    QPushButton* BitBtn3;
    db::MemTable FDM_Edit1;

    int EditMode = 0;  // 0 add a style, 1 edit the manager's current style
    int StyleType = 0; // pr_printcfg.flag
    QString ImportFile;
    db::MemTable* ManagerTable = nullptr;
    int PrintCfgId = 0;
    int CurNo = 0;
    QString NewPrintFile;
    QString SourceFile;
    bool Saved = false;

    void BitBtn2Click();
    void SetWaitVisible(bool show, const QString& text);
    // The load's hand-back: the row being edited, or the running number of the new style.
    void ShowPrintStyle(const std::shared_ptr<db::MemTable>& row, int nextNo);
    void ShowPrintStyleSaveError(const QString& message);
    // A new style after its template file was checked on a worker: saved, or the reason shown.
    void SaveCheckedPrintStyle(const QString& templateError);
    void MergePrintStyleRow(const std::shared_ptr<db::MemTable>& saved);
    void FocusPrintStyleName();

protected:
    QString DiscardQuestion() const override { return QStringLiteral("当前样式尚未保存，是否确定放弃？"); }
    void showEvent(QShowEvent* event) override;

private:
    void StartLoad();
    // Fills the boxes from the loaded row (a change) or with the new style's file name (an addition).
    void ShowLoadedStyle(db::MemTable& row, int nextNo);
    void StartSavePrintStyle();
    PrintStyleText typedText() const;
    PrintStyleText m_loaded;
    QPointer<TFrm_WaitLoading1> ModalWaitWindow;
};
