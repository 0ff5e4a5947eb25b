#pragma once

#include "shell/MaintenanceTools.h"

#include <QMainWindow>
#include <QPointer>
#include <functional>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QTimer;
class TMainStatusBar;
namespace ui {
class Ribbon;
}

// The main window: the ribbon with its application menu on top, the child windows as tabs along the bottom
// of the central area, and the status bar. It assembles; the commands are MainCommands, the status bar
// TMainStatusBar, the navigation page TFrm_XT_Welcome.
class TFrm_Main : public QMainWindow {
    Q_OBJECT
public:
    explicit TFrm_Main(QWidget* parent = nullptr);
    // Closes the data module's connection manager (FormDestroy).
    ~TFrm_Main() override;

    // Mode of the repair started from the ribbon: 0 key counters, 1 name codes.
    int RepairMode = 0;
    // 0 until the first start-up load; every later load skips the defaults and the navigation page.
    int IsReload = 0;
    // Set by the new-note command when it only brought an open new-note window to the front.
    bool NewBillAlreadyOpen = false;

    ui::Ribbon* dxRibbon1;
    QMdiArea* cxPageControl1; // the child windows, one tab each
    TMainStatusBar* dxRibbonStatusBar1;
    QTimer* LockTM; // the idle test, every 10 s while enabled

    // The action of a command (its object name is the command's name).
    QAction* CommandAction(const QString& name) const;

    // --- tab protocol ---
    // Brings the child window with exactly this caption to the front (a minimised one maximised) and
    // selects its tab; false when there is none.
    bool ActivateChildByCaption(const QString& caption);
    // Selects the tab of the active child window.
    void AddTabForActiveChild();
    // Shows a new child window as a tab, maximised, and selects it.
    void AddChildWindow(QWidget* child);
    // The tab rule of the commands: the open window of the caption comes to the front, otherwise make
    // creates one, which is shown as a new tab. True when an open window came to the front.
    bool OpenTabWindow(const QString& caption, const std::function<QWidget*(TFrm_Main&)>& make);
    // The child windows in window order.
    QList<QWidget*> ChildWindows() const;

    // --- start-up load and exit ---
    void StartMainLoad();
    void ShowNavigationPage();
    void UpdateCaptionAndStatus();
    void FormResize();
    // Runs the exit once (exit backup, scratch folder) on a worker; FinishExit ends the event loop and
    // starts a waiting upgrader.
    void StartExitWorker();
    void FinishExit();
    void LockTMTimer();
    void SetWaitVisible(bool show, const QString& text);
    void ShowInfoSync(const QString& text);

    // --- maintenance tools ---
    // Where "刷新电脑时间" asks the time and how it sets the clock.
    struct PcTimeSource {
        QString host = TimeServerHost;
        quint16 port = 123;
        ClockSetter setClock = os::adjustSystemClock;
    };
    PcTimeSource TimeSource;
    void StartPcTimeSync();
    void StartRepairTableKeys();
    // Runs compact (CompactDatabase) on a worker with the idle lock off, then shows its result.
    void StartCompaction(std::function<QString()> compact);
    void SetMainTimersEnabled(bool on);

    // --- the shell's own commands ---
    void B_B_CustomerTypeClick();
    void B_B_GoodsTypeClick();
    void B_B_Close1Click();
    void B_S_Close2Click();
    void B_T_SxzjzClick();
    void B_T_SxspmClick();
    void B_T_SxdnsjClick();
    void B_T_AzmlClick();
    void B_T_CwrzClick();
    void B_T_JsqClick();
    void B_C_CdClick();
    void B_C_PpClick();
    void B_C_PltbClick();
    void B_C_QbgbClick();
    void B_C_QbzxhClick();
    void B_M_ZswjClick();
    void B_M_URLClick();
    void B_M_AboutClick();
    void B_S_ChangeOPClick();
    void B_S_LockClick();
    void dxRibbonStatusBar1Panels1Click();
    void dxRibbonStatusBar1Panels4Click();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Every close request (FormClose): asks, and leaves the closing to the exit worker.
    void closeEvent(QCloseEvent* event) override;
    // Tab and Shift+Tab outside the tab windows go into the window in front, not into one behind its tab.
    bool focusNextPrevChild(bool next) override;

private:
    void BuildRibbon();
    void BuildCentralArea();
    void BuildStatusBar();
    void cxPageControl1Change(QMdiSubWindow* tab);
    void ShowCloseButtonOnActiveTab();
    void BringToFront(QMdiSubWindow* sub);
    // Whether the windows stand cascaded or tiled (not maximised), as the window commands left them.
    void SetArranged(bool arranged);
    void ArrangeWindows(const std::function<void()>& layOut);
    QMdiSubWindow* SubWindowOf(const QString& caption) const;

    bool m_shown = false;
    // Set once the exit sequence has started: it runs once, and later close requests are ignored.
    bool m_exiting = false;
    bool m_arranged = false;
    bool m_tabsBusy = false; // the window commands change states: no activation answers meanwhile
};

// The main window of the run, made by the start-up after the login.
inline QPointer<TFrm_Main> Frm_Main;
