#pragma once

#include <QPointer>
#include <QWidget>

class QAction;
class QMenu;
class QStackedWidget;
class QTabBar;
class QToolButton;

namespace ui {

// A ribbon: the application button with its menu, then a row of tabs; each tab holds groups of large
// buttons, one per action (icon above the text, enabled and tool tip as the action's). The groups carry no
// captions; a line parts them.
//
// The keyboard reaches every button of the shown tab: Tab walks from the application button to the tabs and
// on through the buttons; on the tabs, Left and Right change the tab and Down goes to its first button; on a
// button, Left and Right go to the one beside it, Up or Esc back to the tabs, and Enter or Space presses it;
// Esc on the tabs or the application button gives the keys back to the control they came from (the window's
// first control after the ribbon where a command has closed it). A click on a button leaves the focus where
// it was.
class Ribbon : public QWidget {
    Q_OBJECT
public:
    explicit Ribbon(QWidget* parent = nullptr);

    void setApplicationButtonText(const QString& text);
    QToolButton* applicationButton() const { return m_appButton; }
    // The menu of the application button: large items, each with its description below its caption.
    QMenu* applicationMenu() const { return m_appMenu; }
    void addMenuItem(QAction* action, const QString& description);

    // Adds a tab and returns its index.
    int addTab(const QString& caption);
    // Starts a new group at the end of the tab.
    void addGroup(int tab);
    // Adds a large button for the action to the last group of the tab.
    QToolButton* addButton(int tab, QAction* action);

    int tabCount() const;
    QString tabText(int tab) const;
    int currentTab() const;
    void setCurrentTab(int tab);
    // The buttons of a tab in their order.
    QList<QToolButton*> buttons(int tab) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* page(int tab) const;
    // The enabled buttons of the shown tab in their order.
    QList<QToolButton*> reachableButtons() const;
    void giveKeysBack();

    QToolButton* m_appButton;
    QMenu* m_appMenu;
    QTabBar* m_tabs;
    QStackedWidget* m_pages;
    QPointer<QWidget> m_keysCameFrom;
};

} // namespace ui
