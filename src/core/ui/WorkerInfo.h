#pragma once

#include "core/Worker.h"
#include "core/ui/Messages.h"

#include <QString>

// ShowInfo on the UI thread while the worker's window exists (a window's ShowInfoSync), from the
// worker's body: ShowInfo(w, message).
template <class Window> void ShowInfo(const Worker<Window>& worker, const QString& text) {
    worker.sync([text](Window&) { ShowInfo(text); });
}
