#pragma once

#include "shell/lists/PagerState.h"

#include <QList>
#include <QObject>
#include <functional>

class QBoxLayout;
class QLabel;
class QStatusBar;
class QToolButton;
class QWidget;
namespace ui {
class GridView;
}

// The pager of a paged list: the flat buttons "首页", "上一页", "下一页", "尾页", "全部" and the status bar
// with the panels "总记录：", "总页数：", "当前页：". A button sets the state and calls the window's load;
// the load reads State.mode and State.page on its worker and hands its counts back to showLoad, which
// clears the view's sort order, applies the paging rule and shows the buttons and the panels.
class ListPager : public QObject {
    Q_OBJECT
public:
    // The buttons start as start gives them; the window lays out the buttons and StatusBar1.
    ListPager(QWidget* owner, ui::GridView* view, std::function<void()> load, PagerButtons start = {});

    QToolButton* SpBtFirst;
    QToolButton* SpBtPrior;
    QToolButton* SpBtNext;
    QToolButton* SpBtLast;
    QToolButton* SpBtAll;
    QStatusBar* StatusBar1;
    QLabel* StatusRecords;
    QLabel* StatusPages;
    QLabel* StatusPage;
    PagerState State;

    // The five buttons in their order.
    QList<QToolButton*> buttons() const;
    // Adds the buttons to the layout.
    void addButtons(QBoxLayout* layout) const;
    // A paging button, or First for a new filter: sets the state and loads.
    void go(PageAction action);
    // After a load: its counts, the rule, the buttons and the panels.
    void showLoad(const LoadResult& result);

private:
    void showButtons();
    void showStatus();
    // The counts follow the rows shown since the last load.
    void followRows();
    int rowCount() const;
    int m_shownRows = 0;
    ui::GridView* m_view;
    std::function<void()> m_load;
};
