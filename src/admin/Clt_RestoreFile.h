#pragma once

#include "admin/RestoreVerify.h"

#include <QDialog>
#include <functional>

class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class QTreeWidget;

// The window "数据恢复": the operator picks a backup archive or a bare data copy, the window verifies and
// unpacks it into T_Zip and lists its data file and templates; the ticked ones are put back, and after a
// restore the program starts itself again.
class TFrm_Clt_RestoreFile : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_Clt_RestoreFile(QWidget* owner = nullptr);
    ~TFrm_Clt_RestoreFile() override;

    QLabel* LB_Msg;
    QToolButton* SpBtAdd;
    QToolButton* SpeedButton2;
    QTreeWidget* ListView1;
    QPushButton* BitBtn4;
    QPushButton* BitBtn1;
    QMenu* PopupMenu1;

    QString ChosenFile;
    QList<RestoreEntry> EntryList;
    QString FillMessage;

    void SpBtAddClick();
    void SpeedButton2Click();
    void BitBtn4Click();
    void BitBtn1Click();
    void N16Click(); // tick all
    void N18Click(); // untick all
    void N4Click();  // invert

    // UI steps of the workers.
    void SetWaitVisible(bool show, const QString& text);
    void FillFileList();
    void ApplyVerified(const VerifiedBackup& verified);
    void FinishRestore(const QString& result);
    // Writes Other/MoreSoft = 1, ends the program without the exit question or backup and starts it again.
    void RestartProgram();

    // How the restart ends the run; the program's own start-again by default (a test replaces it).
    static inline std::function<void()> RestartHook;

protected:
    void done(int result) override;

private:
    QList<RestoreEntry> TickedEntries() const;
};

// Starts the program's own executable again and quits the running one.
void RestartApplication();
