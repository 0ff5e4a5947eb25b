#pragma once

#include "core/UpdateLogFile.h"

#include <QWidget>

class QTextBrowser;

// The release notes "升级日志": the notes that come with the installed version, TP_updatelog + version
// text + ".txt" in the program folder, in a tab of the main window.
class TFrm_Clt_UpdateLog : public QWidget {
    Q_OBJECT
public:
    explicit TFrm_Clt_UpdateLog(QWidget* owner = nullptr);

    QTextBrowser* RichEdit1;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Highlight();
    bool m_highlighted = false;
};

// The text of a release-notes file: by its byte-order mark, else UTF-8 when it reads as such, else the
// Chinese ANSI code page; "" when it cannot be read. Line ends become "\n".
QString ReadUpdateLog(const QString& path);
