#pragma once

#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QProgressBar;
class QPushButton;
class QTextBrowser;

// The online update "在线升级": checks the update site for a newer build when it opens, downloads the
// upgrader with progress on request and hands over to it when the program exits.
class TFrm_PC_UpdateVer : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_PC_UpdateVer(QWidget* owner = nullptr);

    // 0 no usable reply, 1 up to date, 2 a newer build is available.
    int CheckState = 0;

    QLabel* LB_NewVer;
    QLabel* LB_OldVer;
    QLabel* LB_Title;
    QTextBrowser* LB_Content;
    QLabel* LB_Msg;
    QPushButton* BitBtn1; // 立即升级(&U) / 立即检测(&U)
    QPushButton* BitBtn2; // 取消(&C)
    QProgressBar* PB_Progress;
    QLabel* LB_Progress;
    QLabel* LB_OfficialURL;
    QLabel* LB_CopyRight_S;

    void BitBtn1Click();
    void BitBtn2Click();
    void SetWaitVisible(bool show, const QString& text);
    void ShowState(int state);
    void ShowProgress(qint64 total, qint64 received);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void StartCheck();
    void StartDownload();
    void DownloadStarted();
    void DownloadEnded();
    void DownloadDone(const QString& message);
    void BoldHeadings();

    QElapsedTimer m_started;
    bool m_finishing = false;
};

// The text of the progress label: speed + "K/s[" + read + "K/" + total + "K]", from the bytes and the
// milliseconds since the start (a speed of 0 before the first millisecond).
QString DownloadProgressText(qint64 total, qint64 received, qint64 elapsedMs);
