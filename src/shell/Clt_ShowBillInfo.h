#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// The failed-records dialog "提示": lists, one line each, the records that an action on several
// selected records could not process.
class TFrm_Clt_ShowBillInfo : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_Clt_ShowBillInfo(QWidget* owner = nullptr);

    QPlainTextEdit* Memo1;
    QPushButton* BitBtn3;

protected:
    void showEvent(QShowEvent* event) override;
};

// Shows the failed records (one line each) in the dialog, modally, owned by the list window.
void ShowFailedRecords(QWidget* owner, const QString& lines);
