/*
 * Measures a widget tree for text and controls that do not fit, and lists the findings as readable
 * strings. WindowFitProblems compares a top-level window with the screen, then checkWidget walks
 * down the tree and tests position, layout space and captions, passing item views on to the header
 * and cell checks. One problems list goes by reference through the whole walk, so findings come
 * out in tree order. Lists are scrolled and events processed along the way, so the widgets must be
 * live and laid out before the call. EveryWindow is separate data: named cases, each with a list
 * of strings.
 */
#include "WindowFit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QTabBar>
#include <QTableView>
#include <QTextBoundaryFinder>
#include <QToolButton>
#include <QTreeView>

namespace kvxtest {

namespace {

// Slack for rounding in text measures, in pixels.
constexpr int Slack = 1;

// Joins object names from below the window down to the widget, with the class name for a widget
// that has none. The window itself yields no parts, so its class name is returned. With a null
// window the walk goes up through every ancestor.
QString pathOf(const QWidget* widget, const QWidget* window) {
    QStringList parts;
    for (const QWidget* w = widget; w && w != window; w = w->parentWidget())
        parts.prepend(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                : w->objectName());
    return parts.isEmpty() ? QString::fromLatin1(widget->metaObject()->className()) : parts.join(u'/');
}

QString sizeText(const QSize& s) {
    return QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
}

// The ampersand marks a shortcut key and is not drawn as a character, so it must not count in a
// width.
QString plainCaption(QString text) {
    return text.remove(QLatin1Char('&'));
}

// Inside an item view, a scroll area's moving contents, Qt's own parts: laid out by their owner.
bool ownedByItsParent(const QWidget* widget) {
    // Qt gives its internal helper widgets names with this prefix, such as a scroll area's
    // viewport.
    if (widget->objectName().startsWith(QLatin1String("qt_")))
        return true;
    // Only the position test in checkWidget is skipped for such widgets; their layout, caption and
    // children are still checked.
    const QWidget* parent = widget->parentWidget();
    if (!parent)
        return false;
    if (qobject_cast<const QTabBar*>(parent) || qobject_cast<const QMdiSubWindow*>(parent) ||
        qobject_cast<const QLineEdit*>(parent))
        return true;
    // The tab windows of a tabbed child area are not scrolled to: they must fit.
    if (const auto* area = qobject_cast<const QAbstractScrollArea*>(parent->parentWidget()))
        if (area->viewport() == parent && !qobject_cast<const QMdiArea*>(area))
            return true;
    return false;
}

// The captions of the widget that must be read whole.
void checkCaption(QWidget* widget, const QString& path, QStringList& problems) {
    // The widget's own font is measured, since a caption may be set in another font than its
    // parent's.
    const QFontMetrics fm(widget->font());
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        // A null pixmap has cache key 0, so any other key means the label shows a picture and has
        // no text to cut.
        if (label->text().isEmpty() || label->pixmap().cacheKey() != 0 || label->movie())
            return;
        const QSize need = label->sizeHint();
        // A wrapping label can trade width for height, so it is asked how tall it must be at its
        // present width. Without wrapping the full hinted width is needed, but the height only has
        // to hold one line of the font, so a label squeezed slightly below its hinted height is
        // not reported.
        const bool cut = label->wordWrap()
                             ? label->heightForWidth(label->width()) > label->height() + Slack
                             : label->width() + Slack < need.width() || label->height() + Slack < fm.height();
        if (cut)
            problems << QStringLiteral("%1: the label \"%2\" is cut (%3 shown, %4 needed)")
                            .arg(path, label->text(), sizeText(label->size()), sizeText(need));
        return;
    }
    if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        // Two average characters are added to the title's width as room for the frame on either
        // side of it.
        const int need = fm.horizontalAdvance(plainCaption(group->title())) + 2 * fm.averageCharWidth();
        if (!group->title().isEmpty() && group->width() + Slack < need)
            problems << QStringLiteral("%1: the group caption \"%2\" is cut").arg(path, group->title());
        return;
    }
    auto* button = qobject_cast<QAbstractButton*>(widget);
    if (!button || button->text().isEmpty())
        return;
    // The size hint is used here because it includes the indicator and its gap as well as the
    // text.
    if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button)) {
        if (button->width() + Slack < button->sizeHint().width())
            problems << QStringLiteral("%1: the caption \"%2\" is cut (%3 wide, %4 needed)")
                            .arg(path, button->text())
                            .arg(button->width())
                            .arg(button->sizeHint().width());
        return;
    }
    const auto* tool = qobject_cast<QToolButton*>(button);
    // A tool button that shows its icon only (a box's drop-down button) shows no text to cut.
    if (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !button->icon().isNull())
        return;
    // A tool button may place its icon above the text or leave it out, so the icon takes width
    // only in the beside style. Any other button with an icon draws it next to the text.
    const bool textBesideIcon =
        !button->icon().isNull() && (!tool || tool->toolButtonStyle() == Qt::ToolButtonTextBesideIcon);
    // Text 60 wide with a 16 pixel icon needs 60 + 16 + 4 + 4 = 84. With the slack a button of 83
    // passes and one of 82 is reported.
    const int need = fm.horizontalAdvance(plainCaption(button->text())) +
                     (textBesideIcon ? button->iconSize().width() + 4 : 0) + 4;
    if (button->width() + Slack < need)
        problems << QStringLiteral("%1: the button \"%2\" is cut (%3 wide, %4 needed)")
                        .arg(path, button->text())
                        .arg(button->width())
                        .arg(need);
}

// The width a cell's text needs: its longest line, or when the cell wraps, its longest piece between two
// places where a line may break (a word, a number, one Chinese character).
int cellTextWidth(const QFontMetrics& fm, const QString& text, bool wraps) {
    int widest = 0;
    // Explicit line breaks hold whether or not the cell wraps, so each line is measured by itself.
    for (const QString& line : text.split(u'\n')) {
        if (!wraps) {
            widest = std::max(widest, fm.horizontalAdvance(line));
            continue;
        }
        // The finder starts at position 0 and returns -1 once past the last boundary. For "big red
        // box" the pieces are "big ", "red " and "box", and the widest of them is the least width
        // the column may have.
        QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, line);
        qsizetype from = 0;
        while (breaks.toNextBoundary() >= 0) {
            const qsizetype to = breaks.position();
            // The space before a break may hang over the edge when the text wraps, so it is
            // trimmed off before measuring.
            widest = std::max(widest, fm.horizontalAdvance(line.mid(from, to - from).trimmed()));
            from = to;
        }
    }
    return widest;
}

// The texts of the cells in sight of the list.
void checkCells(QAbstractItemView* view, const QString& path, bool atEnd, QSet<QString>& seen,
                QStringList& problems) {
    QAbstractItemModel* model = view->model();
    const QRect viewport = view->viewport()->rect();
    auto* table = qobject_cast<QTableView*>(view);
    auto* tree = qobject_cast<QTreeView*>(view);
    const bool wraps = table ? table->wordWrap() : tree ? tree->wordWrap() : false;
    // Qt's standard item delegate leaves this same margin on each side of the text.
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    // Only the first 500 rows directly under the root index are measured, which bounds the time
    // spent on long lists; expanded children of a tree are not visited.
    const int rows = std::min(model->rowCount(view->rootIndex()), 500);
    const int columns = model->columnCount(view->rootIndex());
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const QModelIndex index = model->index(r, c, view->rootIndex());
            const QRect cell = view->visualRect(index);
            // Hidden cells give an invalid rectangle, and cells on other pages lie off the
            // viewport.
            if (!cell.isValid() || !cell.intersects(viewport))
                continue;
            // A row cut off at the bottom of the list is reached by scrolling, unless the list ends there.
            const bool cutBelow = cell.bottom() > viewport.bottom() + Slack;
            if (cutBelow && !atEnd)
                continue;
            const QString text = index.data(Qt::DisplayRole).toString();
            if (text.isEmpty())
                continue;
            // A model may set a font for a single cell, such as a bold total, and that font
            // decides the width.
            const QVariant font = index.data(Qt::FontRole);
            const QFontMetrics fm(font.isValid() ? font.value<QFont>() : view->font());
            int need = cellTextWidth(fm, text, wraps) + 2 * margin;
            // Without an icon size set on the view, the font's height stands in as the width of
            // the decoration.
            if (!index.data(Qt::DecorationRole).isNull())
                need += view->iconSize().isValid() ? view->iconSize().width() + margin : fm.height() + margin;
            // For wrapped text the text is laid out in the cell's inner width with practically
            // unlimited height, and the resulting height is what it needs. The width is kept at 1
            // or more because a very narrow column would otherwise give zero or less. Unwrapped
            // text needs one font height per line: two lines at 15 pixels make 30.
            const int height =
                wraps ? fm.boundingRect(QRect(0, 0, std::max(1, cell.width() - 2 * margin), 100000),
                                        Qt::TextWordWrap, text)
                            .height()
                      : int(text.count(u'\n') + 1) * fm.height();
            const bool tooNarrow = need > cell.width() + Slack;
            const bool tooLow = height > cell.height() + Slack;
            // The cell text and size go in with one arg call, so a "%5" within the text is not
            // taken for a placeholder.
            const QString problem = QStringLiteral("%1: row %2, column %3: \"%4\" is cut (%5 shown)")
                                        .arg(path)
                                        .arg(r + 1)
                                        .arg(c + 1)
                                        .arg(text, sizeText(cell.size()));
            // Neighbouring pages overlap, so a cell can be met twice; the message serves as the
            // key that keeps it from being reported again. A row cut off below gets this far only
            // on the last page.
            if ((tooNarrow || tooLow || cutBelow) && !seen.contains(problem)) {
                seen.insert(problem);
                problems << problem;
            }
        }
    }
}

// Checks in turn the scroll bars, the column titles and the cells. Only the cell pass moves the
// view, so the titles are judged at the horizontal position the view had on entry.
void checkItemView(QAbstractItemView* view, const QString& path, QStringList& problems) {
    QAbstractItemModel* model = view->model();
    if (!model)
        return;
    // Rows or columns beyond the viewport that no scroll bar reaches.
    if (view->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff && view->verticalScrollBar()->maximum() > 0)
        problems << QStringLiteral("%1: rows lie below the list and it does not scroll").arg(path);
    if (view->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff &&
        view->horizontalScrollBar()->maximum() > 0)
        problems << QStringLiteral("%1: columns lie beside the list and it does not scroll").arg(path);
    auto* table = qobject_cast<QTableView*>(view);
    auto* tree = qobject_cast<QTreeView*>(view);
    // Only tables and trees have a header to check; other views go straight on to the cells.
    const QHeaderView* header = table ? table->horizontalHeader() : tree ? tree->header() : nullptr;
    if (header && header->isVisible()) {
        const QFontMetrics fm(header->font());
        const int headerMargin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int c = 0; c < header->count(); ++c) {
            if (header->isSectionHidden(c) || header->sectionSize(c) == 0)
                continue;
            // Titles scrolled wholly out of the header's width are skipped, while one that is
            // partly in sight is judged by its full section size.
            const int x = header->sectionViewportPosition(c);
            if (x + header->sectionSize(c) <= 0 || x >= header->width())
                continue;
            const QString caption = model->headerData(c, Qt::Horizontal).toString();
            // A title 50 wide with a margin of 4 on each side needs 58; a section of 57 passes by
            // the slack and one of 56 is reported.
            if (fm.horizontalAdvance(caption) + headerMargin > header->sectionSize(c) + Slack)
                problems << QStringLiteral("%1: the column title \"%2\" is cut (%3 wide)")
                                .arg(path, caption)
                                .arg(header->sectionSize(c));
        }
    }
    // The texts of the cells, a page of the list at a time, as a person scrolls through it.
    const QModelIndex current = view->currentIndex();
    const int rows = std::min(model->rowCount(view->rootIndex()), 500);
    // Stays -1 when the list is empty or all its columns are hidden, and the page loop is then
    // never entered.
    int shown = -1; // a column in sight, to scroll by
    for (int c = 0; c < model->columnCount(view->rootIndex()) && shown < 0; ++c)
        if (view->visualRect(model->index(0, c, view->rootIndex())).width() > 0)
            shown = c;
    const auto settle = [] {
        // Rows fit their texts once in sight, and the list's length follows.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    };
    QSet<QString> seen;
    for (int top = 0; shown >= 0 && top < rows;) {
        // Rows are brought to the top edge so that each page starts with a whole row.
        view->scrollTo(model->index(top, shown, view->rootIndex()), QAbstractItemView::PositionAtTop);
        settle();
        const QRect viewport = view->viewport()->rect();
        // Once the last row is in sight, even partly, the view goes to its very end and is checked
        // as the final page. There a row cut off below counts as a problem, since no further
        // scrolling can reveal it.
        if (view->visualRect(model->index(rows - 1, shown, view->rootIndex())).intersects(viewport)) {
            view->scrollToBottom();
            settle();
            checkCells(view, path, true, seen, problems);
            break;
        }
        checkCells(view, path, false, seen, problems);
        // The next page starts at the row under the bottom edge, which may have been cut off on
        // this one. If rows 0 to 9 are in sight, the next top is 9. Taking at least top + 1
        // ensures progress when one row fills the viewport or no row lies at that point.
        top = std::max(top + 1, view->indexAt(QPoint(view->visualRect(model->index(top, shown)).x() + 1,
                                                     viewport.bottom()))
                                    .row());
    }
    // Brings the current item back into sight; with no current item the view stays where the walk
    // left it.
    if (current.isValid())
        view->scrollTo(current);
}

// Checks one widget, then calls itself for the children, so a nested widget is measured against
// its direct parent and not against the window.
void checkWidget(QWidget* widget, QWidget* window, QStringList& problems) {
    const QString path = pathOf(widget, window);
    // The window has no parent to fit within here; its place on the screen is tested by
    // WindowFitProblems.
    if (widget != window && !ownedByItsParent(widget)) {
        const QWidget* parent = widget->parentWidget();
        const QRect inside = parent->rect();
        // No slack is given: a child at x 90 with width 20 in a parent 100 wide is reported.
        // Widgets with an empty geometry show nothing and are passed over.
        if (!widget->geometry().isEmpty() && !inside.contains(widget->geometry()))
            problems << QStringLiteral("%1: lies outside %2 (%3,%4 %5 in %6)")
                            .arg(path, pathOf(parent, window))
                            .arg(widget->x())
                            .arg(widget->y())
                            .arg(sizeText(widget->size()), sizeText(inside.size()));
    }
    if (QLayout* layout = widget->layout()) {
        // The total includes the widget's contents margins and a menu bar held by the layout, so
        // it can be compared with the widget's whole size.
        const QSize need = layout->totalMinimumSize();
        if (widget->width() + Slack < need.width() || widget->height() + Slack < need.height())
            problems << QStringLiteral("%1: squeezed to %2 below the %3 its contents need")
                            .arg(path, sizeText(widget->size()), sizeText(need));
    }
    checkCaption(widget, path, problems);
    if (auto* view = qobject_cast<QAbstractItemView*>(widget))
        checkItemView(view, path, problems);
    for (QObject* child : widget->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        // Child dialogs and popups are windows of their own and are left out. Visibility is asked
        // relative to the window, so pages behind the current tab are skipped even if the window
        // itself is not on screen.
        if (w && !w->isWindow() && w->isVisibleTo(window) && !w->isHidden())
            checkWidget(w, window, problems);
    }
}

} // namespace

// Returns an empty list when nothing is cut or misplaced. A widget that is embedded in another
// skips the screen tests and gets only the tree walk.
QStringList WindowFitProblems(QWidget* window, const QRect& screen) {
    QStringList problems;
    const QString name = pathOf(window, nullptr);
    if (window->isWindow()) {
        // The larger of the fixed minimum and the one the contents ask for is taken in each
        // direction. If that does not fit with the frame, no resizing can make the window fit.
        const QSize least = window->minimumSize().expandedTo(window->minimumSizeHint()).grownBy(WindowFrame);
        if (least.width() > screen.width() || least.height() > screen.height())
            problems << QStringLiteral("%1: its least size %2 with its frame does not fit the screen %3")
                            .arg(name, sizeText(least), sizeText(screen.size()));
        // Where the frame goes is the window manager's choice; the window and its frame must fit.
        const QSize framed = window->size().grownBy(WindowFrame);
        if (!screen.contains(window->geometry()) || framed.width() > screen.width() ||
            framed.height() > screen.height())
            problems << QStringLiteral("%1: lies outside the screen (%2,%3 %4)")
                            .arg(name)
                            .arg(window->x())
                            .arg(window->y())
                            .arg(sizeText(window->size()));
    }
    checkWidget(window, window, problems);
    return problems;
}

// The table is built on the first call and shared by later ones, so the reference stays valid
// until the program ends. Longer lists extend shorter ones: the two strings of noteEdit are the
// first two of historyPrices. A change to such a string has to be made in each entry that repeats
// it.
const std::vector<WindowCase>& EveryWindow() {
    static const std::vector<WindowCase> windows = {
        {"login", {}},
        {"companyPrompt", {}},
        {"main", {}},
        {"dictionary", {"B_B_BaseList"}},
        {"dictionaryEntry", {"B_B_BaseList", "SpBtAdd"}},
        {"departments", {"B_B_DepartmentList"}},
        {"department", {"B_B_DepartmentList", "SpBtAdd"}},
        {"staffList", {"B_B_StaffList"}},
        {"staff", {"B_B_StaffList", "SpBtEdit"}},
        {"newStaff", {"B_B_StaffList", "SpBtAdd"}},
        {"customerCategories", {"B_B_CustomerType"}},
        {"customerCategory", {"B_B_CustomerType", "SpBtAdd1"}},
        {"customerList", {"B_B_CustomerList"}},
        {"customer", {"B_B_CustomerList", "SpBtEdit"}},
        {"newCustomer", {"B_B_CustomerList", "SpBtAdd"}},
        {"customerArea", {"B_B_CustomerList", "N3"}},
        {"customerPricePolicy", {"B_B_CustomerList", "N4"}},
        {"customerCategoryPick", {"B_B_CustomerList", "N20"}},
        {"customerListColumns", {"B_B_CustomerList", "N1"}},
        {"customerImport", {"B_B_CustomerInput"}},
        {"goodsCategories", {"B_B_GoodsType"}},
        {"goodsCategory", {"B_B_GoodsType", "SpBtAdd2"}},
        {"goodsList", {"B_B_GoodsList"}},
        {"goods", {"B_B_GoodsList", "SpBtEdit"}},
        {"newGoods", {"B_B_GoodsList", "SpBtAdd"}},
        {"goodsUnit", {"B_B_GoodsList", "更新产品单位"}},
        {"goodsImport", {"B_B_Input_Goods"}},
        {"newNote", {"B_Y_NewShd"}},
        {"goodsSelection", {"B_Y_NewShd", "N11"}},
        {"barcodeScan", {"B_Y_NewShd", "N10"}},
        {"rowColumns", {"B_Y_NewShd", "表格列配置"}},
        {"formulaHelp", {"B_Y_NewShd", "Label10"}},
        {"noteImport", {"B_Y_Input_Bill"}},
        {"noteQuery", {"B_Y_BillCx"}},
        {"noteEdit", {"B_Y_BillCx", "N8"}},
        {"historyPrices", {"B_Y_BillCx", "N8", "N12"}},
        {"noteLog", {"B_Y_BillCx", "N9"}},
        {"printPictures", {"B_Y_BillCx", "N11"}},
        {"noteQueryColumns", {"B_Y_BillCx", "N5"}},
        {"detailStatistics", {"B_Y_BillMxTj"}},
        {"statementMail", {"B_Y_BillMxTj", "发送邮件"}},
        {"summaryStatistics", {"B_Y_BillHzTj"}},
        {"mySettings", {"B_T_Wdsz"}},
        {"printStyles", {"B_T_Dypz"}},
        {"printStyle", {"B_T_Dypz", "BitBtn2"}},
        {"printStyleHeader", {"B_T_Dypz", "BitBtn8"}},
        {"designer", {"B_T_Dypz", "BitBtn1"}},
        {"preview", {"B_T_Dypz", "BitBtn5"}},
        {"backupSettings", {"B_T_Bfpz"}},
        {"backupLog", {"B_T_Bfrz"}},
        {"restore", {"B_T_Hfsj"}},
        {"update", {"B_M_Update"}},
        {"updateLog", {"B_M_Updatelog"}},
        {"about", {"B_M_About"}},
        {"companyInformation", {"B_S_ConCfg"}},
        {"systemSettings", {"B_S_SysSet"}},
        {"systemLog", {"B_S_SysLog"}},
        {"password", {"B_S_EditMyPWD"}},
        {"changeOperator", {"B_S_ChangeOP"}},
        {"lock", {"B_S_Lock"}},
    };
    return windows;
}

} // namespace kvxtest
