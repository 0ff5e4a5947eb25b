#pragma once

#include <QSet>
#include <QString>
#include <QWidget>

class QTextBrowser;
class QUrl;
namespace ui {
class ActivityIndicator;
}

// The navigation page "导航窗口": the first tab of the main window, a page of pictures of the main
// functions, each a link that runs the ribbon's command with its check. It never closes while the program
// runs; it is at least 835 x 500.
class TFrm_XT_Welcome : public QWidget {
    Q_OBJECT
public:
    explicit TFrm_XT_Welcome(QWidget* mainWindow);

    // The page as written to Navigator/index.html.
    static QString PageText();
    // The link names of the page and the commands they run.
    static QString CommandOfLink(const QString& linkName);

    void StartNavigationLoad();
    void SetIndicatorVisible(bool on);
    // Writes the page to Navigator/index.html and opens it; throws when the file cannot be written.
    void WriteAndOpenPage();
    // Decides on a navigation to the address: false cancels it. A cancelled address whose name part is a
    // link name runs that link's command.
    bool CppWebBrowser1BeforeNavigate2(const QString& address);

    QTextBrowser* CppWebBrowser1;
    ui::ActivityIndicator* AID_Tree;

    // What the page's script does: the pictures of a link show faded while the pointer is over it (an
    // empty link: over none), and the page's table stretches to the height of the page.
    void ChangeImageState(const QString& linkName);
    void SetFullHeight();

protected:
    // A close request minimises the page.
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void LinkClicked(const QUrl& url);

    QWidget* m_main;
    QSet<QString> m_fadedPictures; // the pictures whose faded copy the page holds
};
