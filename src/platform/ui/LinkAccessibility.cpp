/*
 * Gives Qt's accessibility layer one child interface per link of a marked QTextBrowser and reports
 * focus as the keyboard moves between links. ExposeLinks marks the browser with a property, which
 * the factory reads when Qt asks for the browser's interface. LinkedPageInterface then builds its
 * children from pageLinks on demand and keeps their ids until a content change marks them stale. A
 * link is identified by its start position, which ties the browser's cursor to a child.
 */
#include "platform/ui/LinkAccessibility.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QPointer>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

namespace ui {

namespace {

// Set by ExposeLinks and read by the factory; a browser without it gets no LinkedPageInterface.
const char* const ExposedProperty = "kvxExposeLinks";

struct PageLink {
    QString href;
    QString text;
    int position = 0; // of its first character in the document
};

// Walks the document in order, so positions rise through the list. Closeness is measured from the
// previous link's first character: with the same address, a picture at 10 and a caption at 12 make
// one link, while a fragment at 74 starts a new one, since 74 - 10 is not below 64.
QList<PageLink> pageLinks(const QTextDocument* document) {
    QList<PageLink> links;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (!format.isAnchor() || format.anchorHref().isEmpty())
                continue;
            // A picture's fragment holds only a placeholder character, which must not get into the
            // link's name.
            const QString text = format.isImageFormat() ? QString() : fragment.text().trimmed();
            // A link spans a picture, a line break and its caption: one link for the run of its fragments.
            if (!links.isEmpty() && links.back().href == format.anchorHref() &&
                fragment.position() - links.back().position < 64) {
                if (!text.isEmpty())
                    links.back().text +=
                        (links.back().text.isEmpty() ? QString() : QStringLiteral(" ")) + text;
                continue;
            }
            links.append({format.anchorHref(), text, fragment.position()});
        }
    }
    return links;
}

// The position of the link the browser's cursor has selected (Tab moves it from link to link); -1 for none.
int linkAt(const QTextBrowser* browser) {
    const QTextCursor cursor = browser->textCursor();
    if (!cursor.hasSelection())
        return -1;
    // The last match is the nearest link starting at or before the selection: with links at 5 and
    // 40, a selection from 42 gives 40.
    int at = -1;
    for (const PageLink& link : pageLinks(browser->document()))
        if (link.position <= cursor.selectionStart())
            at = link.position;
    return at;
}

// A link has no QObject of its own, so object() is null and the interface is reached by the id it
// is registered under. The QPointer turns null when the browser is destroyed, which makes
// isValid() false.
class LinkInterface : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    LinkInterface(QTextBrowser* browser, PageLink link) : m_browser(browser), m_link(std::move(link)) {}

    bool isValid() const override { return m_browser; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_browser ? m_browser->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_browser); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return m_link.text.isEmpty() ? m_link.href : m_link.text;
        if (t == QAccessible::Value)
            return m_link.href;
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!m_browser)
            return {};
        QTextCursor cursor(m_browser->document());
        cursor.setPosition(m_link.position);
        // cursorRect gives a thin caret rectangle in viewport coordinates; 48 pixels to the right
        // and down make it an approximate area, not the link's measured extent.
        const QRect local = m_browser->cursorRect(cursor).adjusted(0, 0, 48, 48);
        return QRect(m_browser->viewport()->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return QAccessible::Link; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.linked = true;
        s.focusable = true;
        s.focused = m_browser && m_browser->hasFocus() && m_browser->textCursor().hasSelection() &&
                    linkAt(m_browser) == m_link.position;
        s.invisible = !m_browser || !m_browser->isVisible();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        // The cast must come before the conversion to void*, because the action base has its own
        // address within the object.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (name == pressAction() && m_browser)
            emit m_browser->anchorClicked(QUrl(m_link.href));
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QTextBrowser> m_browser;
    PageLink m_link;
};

// The browser with its links for children; the links are made again when the page changes.
class LinkedPageInterface : public QAccessibleWidget {
public:
    explicit LinkedPageInterface(QTextBrowser* browser) : QAccessibleWidget(browser, QAccessible::Document) {
        // The lambda captures the browser and not this: the connection lives as long as the
        // browser and its document, and may outlast this interface.
        QObject::connect(browser->document(), &QTextDocument::contentsChanged, browser,
                         [browser] { browser->setProperty("kvxLinksStale", true); });
    }
    ~LinkedPageInterface() override { clear(); }

    int childCount() const override { return int(links().size()); }
    QAccessibleInterface* child(int index) const override {
        const auto& all = links();
        return index >= 0 && index < all.size() ? QAccessible::accessibleInterface(all[index]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto& all = links();
        for (int i = 0; i < all.size(); ++i)
            if (QAccessible::accessibleInterface(all[i]) == child)
                return i;
        return -1;
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return widget()->window()->windowTitle();
        return QAccessibleWidget::text(t);
    }

private:
    QTextBrowser* browser() const { return static_cast<QTextBrowser*>(widget()); }
    // Returns the cached ids, rebuilding them on first use and after a content change. A rebuild
    // deletes the former link interfaces, so a pointer from child() must not be kept across a
    // change of the page.
    const QList<QAccessible::Id>& links() const {
        if (m_built && !browser()->property("kvxLinksStale").toBool())
            return m_ids;
        const_cast<LinkedPageInterface*>(this)->clear();
        // Registration hands the interface to Qt's accessibility cache, which holds it until
        // clear() deletes it by id.
        for (const PageLink& link : pageLinks(browser()->document()))
            m_ids.append(QAccessible::registerAccessibleInterface(new LinkInterface(browser(), link)));
        m_built = true;
        browser()->setProperty("kvxLinksStale", false);
        return m_ids;
    }
    void clear() {
        for (const QAccessible::Id id : m_ids)
            QAccessible::deleteAccessibleInterface(id);
        m_ids.clear();
        m_built = false;
    }

    mutable QList<QAccessible::Id> m_ids;
    mutable bool m_built = false;
};

// Tells the client the link Tab (Shift+Tab) has moved to, once the browser has moved its cursor there.
class LinkFocusTeller : public QObject {
public:
    explicit LinkFocusTeller(QTextBrowser* browser) : QObject(browser), m_browser(browser) {}

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // The filter runs before the browser handles the key, so the cursor still marks the
            // old link here; the zero timer defers tell() to the event loop.
            if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
                QTimer::singleShot(0, this, &LinkFocusTeller::tell);
        }
        return false;
    }

private:
    void tell() const {
        const int at = linkAt(m_browser);
        if (!m_browser->hasFocus() || at < 0 || !QAccessible::isActive())
            return;
        QAccessibleInterface* page = QAccessible::queryAccessibleInterface(m_browser);
        const QList<PageLink> links = pageLinks(m_browser->document());
        // An index in this list is also the child index, because links() is built by the same
        // walk.
        for (int i = 0; page && i < links.size(); ++i)
            if (links[i].position == at)
                if (QAccessibleInterface* link = page->child(i)) {
                    QAccessibleEvent focus(link, QAccessible::Focus);
                    QAccessible::updateAccessibility(&focus);
                }
    }

    QTextBrowser* m_browser;
};

// Null leaves the object to other factories. Qt keeps the interface it has made for an object, so
// a browser has to be marked before its interface is first asked for.
QAccessibleInterface* linkedPageFactory(const QString&, QObject* object) {
    auto* browser = qobject_cast<QTextBrowser*>(object);
    if (browser && browser->property(ExposedProperty).toBool())
        return new LinkedPageInterface(browser);
    return nullptr;
}

} // namespace

void ExposeLinks(QTextBrowser* browser) {
    static const bool installed = [] {
        QAccessible::installFactory(linkedPageFactory);
        return true;
    }();
    (void)installed;
    // A second call stops here; another filter would report each Tab twice.
    if (browser->property(ExposedProperty).toBool())
        return;
    browser->setProperty(ExposedProperty, true);
    // The keys move the focus from link to link inside the page: the client is told each link focused.
    browser->installEventFilter(new LinkFocusTeller(browser));
}

} // namespace ui
