#!/usr/bin/env python3
"""Listens, as an assistive client does through AT-SPI, to the focus events of the application a process runs.

    accessible_focus.py PID

Prints "ready" once it listens. On each line "sync" from its input it asks the application one question, so that
every event the application sent before it has arrived (the bus keeps one sender's messages in order), then
prints the events received since the last sync as one line of JSON: {"events": [...]}, each the object that
gained or lost the focus with its role, name, the role and name of its parent and whether it gained the focus.
It ends with its input.
"""
import json
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

from accessible_tree import application  # noqa: E402


def described(accessible):
    try:
        return accessible.get_role_name(), accessible.get_name() or ""
    except GLib.Error:
        return "", ""


def main():
    pid = int(sys.argv[1])
    Atspi.init()
    events = []

    def on_focus(event):
        source = event.source
        try:
            if source is None or source.get_process_id() != pid:
                return
        except GLib.Error:
            return
        role, name = described(source)
        parent = source.get_parent() if source is not None else None
        parent_role, parent_name = described(parent) if parent is not None else ("", "")
        events.append({"role": role, "name": name, "parentRole": parent_role, "parentName": parent_name,
                       "gained": event.detail1 == 1})

    listener = Atspi.EventListener.new(on_focus)
    listener.register("object:state-changed:focused")
    loop = GLib.MainLoop()

    def flush():
        json.dump({"events": events}, sys.stdout, ensure_ascii=False)
        sys.stdout.write("\n")
        sys.stdout.flush()
        events.clear()
        return False

    def on_input(channel, condition):
        line = channel.readline()
        if not line:
            loop.quit()
            return False
        if line.strip() == "sync":
            app = application(pid, 1)
            try:
                if app is not None:
                    Atspi.Accessible.clear_cache(app)
                    app.get_child_count()
            except GLib.Error:
                pass
            # The events that came with the answer are delivered by the loop first.
            GLib.idle_add(flush)
        return True

    channel = GLib.IOChannel.unix_new(sys.stdin.fileno())
    GLib.io_add_watch(channel, GLib.IO_IN | GLib.IO_HUP, on_input)
    print("ready", flush=True)
    loop.run()
    return 0


if __name__ == "__main__":
    sys.exit(main())
