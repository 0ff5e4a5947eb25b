#!/usr/bin/env python3
"""Reads, as an assistive client does through AT-SPI, the accessible tree of the application a process runs.

    accessible_tree.py PID [SECONDS]

Waits up to SECONDS (5) for the application to appear on the accessibility bus, then prints the tree as JSON:
{"objects": [...]}, the application first, each object with the index of its parent in the list (-1 for the
application) and its own among the parent's children, its role, name, states, extents on the screen [x, y, width, height] (none where it has no component), the names
of the objects it is labelled by (read where it has no name of its own) and, for a table, the names of its column
headers. The children of a hidden object and the cells of tables, trees and lists are left out: an object's whole
tree is read in one pass, the item views answered by their headers. Exits 2 when the application did not appear.
"""
import json
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

# Read as one object with its column headers, not cell by cell.
ITEM_VIEWS = {Atspi.Role.TABLE, Atspi.Role.TREE_TABLE, Atspi.Role.TREE, Atspi.Role.LIST, Atspi.Role.LIST_BOX}


def application(pid, seconds):
    deadline = time.monotonic() + seconds
    while True:
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except GLib.Error:
                pass  # an application that left meanwhile
        if time.monotonic() > deadline:
            return None
        time.sleep(0.1)
        Atspi.Accessible.clear_cache(desktop)


def states_of(accessible):
    return [Atspi.StateType(s).value_nick for s in accessible.get_state_set().get_states()]


def extents_of(accessible):
    if accessible.get_component_iface() is None:
        return None
    r = accessible.get_extents(Atspi.CoordType.SCREEN)
    return [r.x, r.y, r.width, r.height]


def labels_of(accessible):
    names = []
    for relation in accessible.get_relation_set() or []:
        if relation.get_relation_type() == Atspi.RelationType.LABELLED_BY:
            for i in range(relation.get_n_targets()):
                names.append(relation.get_target(i).get_name() or "")
    return names


def items_of(combo_box):
    """The names of the items of the combo box's list."""
    for i in range(combo_box.get_child_count()):
        child = combo_box.get_child_at_index(i)
        if child is not None and child.get_role() == Atspi.Role.LIST:
            return [child.get_child_at_index(j).get_name() or "" for j in range(child.get_child_count())]
    return []


def columns_of(table):
    if table.get_table_iface() is None:
        return []
    columns = []
    for column in range(table.get_n_columns()):
        header = table.get_column_header(column)
        name = header.get_name() if header is not None else ""
        columns.append(name or table.get_column_description(column) or "")
    return columns


def read(accessible, parent, index_in_parent, objects):
    try:
        role = accessible.get_role()
        node = {
            "parent": parent,
            "index": index_in_parent,
            "role": accessible.get_role_name(),
            "name": accessible.get_name() or "",
            "states": states_of(accessible),
            "extents": extents_of(accessible),
        }
        # A combo box's name is its current item, unless it has a name of its own: its labels are read too.
        if role == Atspi.Role.COMBO_BOX or (not node["name"] and "focusable" in node["states"]):
            node["labelledBy"] = labels_of(accessible)
        if role == Atspi.Role.COMBO_BOX:
            node["items"] = items_of(accessible)
        if role in ITEM_VIEWS:
            node["columns"] = columns_of(accessible)
        count = accessible.get_child_count()
    except GLib.Error:
        return  # an object that went away while it was read
    objects.append(node)
    index = len(objects) - 1
    if role in ITEM_VIEWS or (parent >= 0 and "showing" not in node["states"]):
        return
    for i in range(count):
        try:
            child = accessible.get_child_at_index(i)
        except GLib.Error:
            continue
        if child is not None:
            read(child, index, i, objects)


def main():
    pid = int(sys.argv[1])
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 5.0
    Atspi.init()
    app = application(pid, seconds)
    if app is None:
        print("no application of process %d on the accessibility bus" % pid, file=sys.stderr)
        return 2
    objects = []
    read(app, -1, -1, objects)
    json.dump({"objects": objects}, sys.stdout, ensure_ascii=False)
    return 0


if __name__ == "__main__":
    sys.exit(main())
