/*
 * Builds a tabbed ribbon and routes the keys pressed in it. The tab bar and the page stack are
 * separate widgets kept in step by index, so addTab() appends to both. addGroup() and addButton()
 * then fill a page, whose groups are found again by object name instead of being kept in lists.
 * The application button, the tabs and the ribbon buttons pass their events through eventFilter(),
 * which moves the focus among the buttons reachableButtons() gives. A watcher on the application's
 * focus changes records the control that giveKeysBack() returns to.
 */
#include "platform/ui/Ribbon.h"

#include "platform/ui/LargeMenuStyle.h"
#include "platform/ui/TabStops.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace ui {

namespace {

constexpr int ButtonIconSize = 32;

// The selectors match the object names set below, and ui--Ribbon is Qt's spelling of ui::Ribbon.
// Focus borders take their room from the padding so that nothing shifts: a tab has 1 + 4 pixels
// above its text without the focus and 2 + 3 with it, and the application button has 0 + 18 at the
// side against 2 + 16.
const char* const RibbonStyle = R"(
ui--Ribbon { background: #dfe9f5; }
QTabBar#RibbonTabs::tab { padding: 4px 16px; margin-right: 2px; border: 1px solid transparent;
    border-bottom: none; color: #15428b; background: transparent; }
QTabBar#RibbonTabs::tab:selected { background: #f5f9fd; border-color: #8db2e3; }
QTabBar#RibbonTabs::tab:hover:!selected { background: #eaf1fa; }
QTabBar#RibbonTabs[keyFocus="true"]::tab:selected { border: 2px solid #15428b; border-bottom: none; padding: 3px 15px; }
QStackedWidget#RibbonPages { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f5f9fd, stop:1 #d5e3f4);
    border: 1px solid #8db2e3; }
QToolButton#RibbonButton { border: 1px solid transparent; border-radius: 3px; padding: 2px 4px; color: #15428b; }
QToolButton#RibbonButton:hover { background: #fde79c; border-color: #e0b84c; }
QToolButton#RibbonButton:pressed { background: #f8c867; }
QToolButton#RibbonButton:disabled { color: #8d9aab; }
QToolButton#RibbonButton:focus { background: #fdf1c4; border-color: #15428b; }
QToolButton#RibbonAppButton { color: white; border: none; border-top-left-radius: 3px; border-top-right-radius: 3px;
    padding: 4px 18px; background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #3d7bd1, stop:1 #1f56a8); }
QToolButton#RibbonAppButton:hover { background: #4a8ae0; }
QToolButton#RibbonAppButton:focus { border: 2px solid #ffd24d; padding: 2px 16px; }
QToolButton#RibbonAppButton::menu-indicator { image: none; }
QFrame#RibbonSeparator { color: #a9c3e4; }
)";

QFrame* separator(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setObjectName(QStringLiteral("RibbonSeparator"));
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Plain);
    return line;
}

} // namespace

Ribbon::Ribbon(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Ribbon"));
    // A QWidget subclass paints no style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QString::fromLatin1(RibbonStyle));

    m_appMenu = new QMenu(this);
    auto* menuStyle = new LargeMenuStyle;
    // setStyle() does not take ownership, so the menu is made the style's parent and deletes it.
    menuStyle->setParent(m_appMenu);
    m_appMenu->setStyle(menuStyle);
    m_appButton = new QToolButton(this);
    m_appButton->setObjectName(QStringLiteral("RibbonAppButton"));
    m_appButton->setMenu(m_appMenu);
    m_appButton->setPopupMode(QToolButton::InstantPopup);

    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("RibbonTabs"));
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(false);
    m_tabs->setUsesScrollButtons(false);
    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("RibbonPages"));
    // The tab index is used directly as the page index, so tabs and pages must be added in the
    // same order.
    connect(m_tabs, &QTabBar::currentChanged, m_pages, &QStackedWidget::setCurrentIndex);
    m_tabs->installEventFilter(this);
    m_appButton->installEventFilter(this);
    // Where the keys were before they came to the ribbon, for Esc to give them back.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // Only a move from outside the ribbon, within the same window, is recorded. Steps between
        // ribbon controls keep the earlier value, and so does a window activation, where old is
        // null.
        if (now && isAncestorOf(now) && old && !isAncestorOf(old) && old->window() == window())
            m_keysCameFrom = old;
    });

    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(6);
    header->addWidget(m_appButton);
    header->addWidget(m_tabs, 1);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 0);
    column->setSpacing(0);
    column->addLayout(header);
    column->addWidget(m_pages);
}

void Ribbon::addMenuItem(QAction* action, const QString& description) {
    setMenuItemDescription(action, description);
    m_appMenu->addAction(action);
}

void Ribbon::setApplicationButtonText(const QString& text) {
    m_appButton->setText(text);
}

// Appends the page and the tab together, so the index returned is valid for both. The stretch
// stays the last item of the row and holds the groups to the left; addGroup() inserts before it.
int Ribbon::addTab(const QString& caption) {
    auto* tabPage = new QWidget(m_pages);
    auto* row = new QHBoxLayout(tabPage);
    row->setContentsMargins(4, 3, 4, 3);
    row->setSpacing(4);
    row->addStretch(1);
    m_pages->addWidget(tabPage);
    return m_tabs->addTab(caption);
}

QWidget* Ribbon::page(int tab) const {
    return m_pages->widget(tab);
}

void Ribbon::addGroup(int tab) {
    QWidget* tabPage = page(tab);
    // The cast relies on addTab() having given each page a QHBoxLayout.
    auto* row = static_cast<QHBoxLayout*>(tabPage->layout());
    const int end = row->count() - 1; // before the closing stretch
    // The line goes in only between groups. With one group present the row is group, stretch: the
    // line is inserted at 1, the count becomes 3, and the new group goes in at 2, giving group,
    // line, group, stretch.
    if (tabPage->findChildren<QWidget*>(QStringLiteral("RibbonGroup"), Qt::FindDirectChildrenOnly).size() > 0)
        row->insertWidget(end, separator(tabPage));
    auto* group = new QWidget(tabPage);
    group->setObjectName(QStringLiteral("RibbonGroup"));
    auto* buttons = new QHBoxLayout(group);
    buttons->setContentsMargins(2, 0, 2, 0);
    buttons->setSpacing(2);
    // The count is read again because the separator may have moved the stretch along by one.
    row->insertWidget(row->count() - 1, group);
}

QToolButton* Ribbon::addButton(int tab, QAction* action) {
    const QList<QWidget*> groups =
        page(tab)->findChildren<QWidget*>(QStringLiteral("RibbonGroup"), Qt::FindDirectChildrenOnly);
    if (groups.isEmpty())
        addGroup(tab);
    // Looked up again because addGroup() may just have created it. Children are listed in the
    // order they were created, so the last one is the newest group.
    QWidget* group =
        page(tab)->findChildren<QWidget*>(QStringLiteral("RibbonGroup"), Qt::FindDirectChildrenOnly).last();
    auto* button = new QToolButton(group);
    button->setObjectName(QStringLiteral("RibbonButton"));
    // The button takes its text, icon, tool tip and enabled state from the action and follows its
    // later changes.
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIconSize(QSize(ButtonIconSize, ButtonIconSize));
    button->setAutoRaise(true);
    button->setMinimumWidth(60);
    // The keyboard reaches it (Tab, the arrows); a click leaves the focus where the operator works.
    button->setFocusPolicy(Qt::TabFocus);
    button->installEventFilter(this);
    group->layout()->addWidget(button);
    return button;
}

int Ribbon::tabCount() const {
    return m_tabs->count();
}

QString Ribbon::tabText(int tab) const {
    return m_tabs->tabText(tab);
}

int Ribbon::currentTab() const {
    return m_tabs->currentIndex();
}

void Ribbon::setCurrentTab(int tab) {
    m_tabs->setCurrentIndex(tab);
}

// Worked out anew for each use, so actions enabled or disabled meanwhile are taken into account.
// Visibility is judged relative to the ribbon and holds even while the window itself is hidden.
QList<QToolButton*> Ribbon::reachableButtons() const {
    QList<QToolButton*> reachable;
    for (QToolButton* button : buttons(currentTab()))
        if (button->isEnabled() && button->isVisibleTo(this))
            reachable << button;
    return reachable;
}

// Returning true swallows a key; returning false lets the watched control handle it as usual.
bool Ribbon::eventFilter(QObject* watched, QEvent* event) {
    // The tabs draw their focus on the selected tab: the style sheet reads the property.
    if (watched == m_tabs && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        m_tabs->setProperty("keyFocus", event->type() == QEvent::FocusIn);
        // A changed property does not restyle a widget by itself; unpolish and polish make the
        // style sheet rules be matched again.
        m_tabs->style()->unpolish(m_tabs);
        m_tabs->style()->polish(m_tabs);
        m_tabs->update();
    }
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Keys with Ctrl, Alt, Shift or Meta keep their usual meaning. The keypad flag is let through
    // since arrow and Enter keys can carry it.
    if (key->modifiers() & ~Qt::KeypadModifier)
        return false;
    if (key->key() == Qt::Key_Escape && (watched == m_tabs || watched == m_appButton)) {
        giveKeysBack();
        return true;
    }
    const QList<QToolButton*> reachable = reachableButtons();
    if (watched == m_tabs) {
        // Left and Right go on to QTabBar, which changes the tab itself.
        if (key->key() != Qt::Key_Down || reachable.isEmpty())
            return false;
        reachable.first()->setFocus(Qt::TabFocusReason);
        return true;
    }
    // The application button is not in the list, so it gives -1 here and keeps its own handling of
    // keys other than Esc.
    const int at = int(reachable.indexOf(qobject_cast<QToolButton*>(watched)));
    if (at < 0)
        return false;
    switch (key->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const int next = at + (key->key() == Qt::Key_Right ? 1 : -1);
        // There is no wrapping: with three buttons, Right on the last gives 3 and the focus stays.
        // The key is swallowed even so, or the button's own arrow handling would move the focus.
        if (next >= 0 && next < reachable.size())
            reachable[next]->setFocus(Qt::TabFocusReason);
        return true;
    }
    case Qt::Key_Up:
    case Qt::Key_Escape:
        m_tabs->setFocus(Qt::TabFocusReason);
        return true;
    // Swallowed for the same reason: QAbstractButton would otherwise take Down as a step to
    // another control.
    case Qt::Key_Down:
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Holding Enter down runs the command once; the repeats are swallowed without a click.
        if (!key->isAutoRepeat())
            reachable[at]->click();
        return true;
    // Space ends up here and is left to the button, which presses itself on it.
    default:
        return false;
    }
}

// To the control the keys came from; where it has gone (a command closed its window), to the window's first
// control after the ribbon.
void Ribbon::giveKeysBack() {
    // The QPointer is null once the control is deleted; a hidden or disabled control is passed
    // over as well, since it could not take the keys.
    if (m_keysCameFrom && m_keysCameFrom->isVisible() && m_keysCameFrom->isEnabled()) {
        m_keysCameFrom->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Follows the focus chain to the end of the ribbon's unbroken run in it. For a chain of
    // ribbon, button, tabs, table, last ends as tabs and the search starts at table.
    QWidget* last = this;
    while (isAncestorOf(last->nextInFocusChain()))
        last = last->nextInFocusChain();
    if (QWidget* first =
            NextTabStop(last, true, [this](const QWidget* w) { return w == this || isAncestorOf(w); }))
        first->setFocus(Qt::TabFocusReason);
}

// Order follows creation: group by group, then the buttons within each. The separators are left
// out, as they carry another object name.
QList<QToolButton*> Ribbon::buttons(int tab) const {
    QList<QToolButton*> result;
    for (QWidget* group :
         page(tab)->findChildren<QWidget*>(QStringLiteral("RibbonGroup"), Qt::FindDirectChildrenOnly))
        result += group->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
    return result;
}

} // namespace ui
