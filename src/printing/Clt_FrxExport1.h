#pragma once

#include "platform/db/MemTable.h"

#include <QDialog>
#include <QPointer>
#include <memory>

class QAction;
class QComboBox;
class QLineEdit;
class QPushButton;
class TFrm_WaitLoading1;

// The choice of the export dialog, handed to the export as it is (no process-wide values).
struct PrintImageExportChoice {
    bool confirmed = false; // "确定(&O)" with a style and a format chosen
    int printcfgid = 0;
    int formatIndex = 0; // PrintImageFormatNames
    QString folder;      // ends in "/"
};

// The dialog "导出打印图片": the note style, the format and the folder of an export of print pictures.
class TFrm_Clt_FrxExport1 : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_Clt_FrxExport1(QWidget* owner = nullptr);

    QComboBox* BoxPrintStyle;
    QComboBox* BoxExportStyle;
    QLineEdit* Edit_OldPath;
    QAction* Edit_OldPathButton;
    QPushButton* BitBtn2;
    QPushButton* BitBtn3;

    PrintImageExportChoice Choice;

    void StartLoad();
    void SetWaitVisible(bool show, const QString& text);
    void ShowStyles(const std::shared_ptr<db::MemTable>& styles);
    void Edit_OldPathRightButtonClick();
    void BitBtn2Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void focusPath();
    QPointer<TFrm_WaitLoading1> ModalWaitWindow;
};

// Shows the dialog modally over the owner and returns what was chosen.
PrintImageExportChoice ChoosePrintImageExport(QWidget* owner);
