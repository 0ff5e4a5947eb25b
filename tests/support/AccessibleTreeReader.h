#pragma once

#include <QList>
#include <QProcess>
#include <QRect>
#include <QStringList>

namespace kvxtest {

// An object of the accessible tree as an assistive client reads it through AT-SPI.
struct AccessibleObject {
    int parent = -1; // its parent's index in the tree; -1 for the application
    int index = -1;  // its index among its parent's children
    QString role;    // AT-SPI's name of the role: "push button", "table", "dialog" …
    QString name;
    QStringList states;     // AT-SPI's names of the states set: "focusable", "showing", "focused" …
    QRect extents;          // on the screen; null where it has no component
    QStringList labelledBy; // the names of the objects it is labelled by, read where it has no name and for
                            // a combo box
    QStringList items;      // a combo box's items
    QStringList columns;    // a table's column headers, read through its table interface
    bool is(const char* state) const { return states.contains(QLatin1String(state)); }
};

// The tree of an application, its objects in the order of a walk from the application down. The children
// of hidden objects and the cells of tables, trees and lists are not read.
struct AccessibleTree {
    QList<AccessibleObject> objects;

    // The object's place from the application down (role "name" / …), for a failure's message.
    QString pathOf(int index) const;
    // Whether the object is the ancestor or lies below it.
    bool isWithin(int index, int ancestor) const;
    // The index of the object reached from the application by the children's indices (the first a top-level
    // window's), as Qt's own accessible tree has them; -1 where there is none.
    int at(const QList<int>& childIndices) const;
    // The object with the keyboard focus: the innermost one read focused (a tab bar's current tab, which Qt
    // reports focused whether or not the bar has the focus, aside); -1 where none is.
    int focused() const;
};

// Reads this process's accessible tree through AT-SPI as an assistive client does, by a client in a process
// of its own (support/accessible_tree.py), while this process runs its events so that its bridge answers the
// client. Under KVX_UNDER_WINDOW_MANAGER_AND_AT_SPI. Empty, with the reason in *error, where it could not.
AccessibleTree ReadAccessibleTree(QString* error);

// A focus event as an assistive client receives it: the object that gained (or lost) the focus and its
// parent.
struct AccessibleFocusEvent {
    QString role;
    QString name;
    QString parentRole;
    QString parentName;
    bool gained = false;
};

// Listens to this process's focus events through AT-SPI, by a client in a process of its own
// (support/accessible_focus.py), while this process runs its events. Under
// KVX_UNDER_WINDOW_MANAGER_AND_AT_SPI.
class AccessibleFocusListener {
public:
    ~AccessibleFocusListener();
    // False, with the reason in *error, where the client did not come to listen.
    bool start(QString* error);
    // The events the client received since start() or the last take(), in their order, every one this process
    // sent before the call among them; empty, with the reason in *error, where the client failed.
    QList<AccessibleFocusEvent> take(QString* error);

private:
    QProcess* m_client = nullptr;
};

} // namespace kvxtest
