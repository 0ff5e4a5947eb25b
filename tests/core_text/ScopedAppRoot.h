#pragma once

#include "core/AppGlobals.h"

#include <QString>
#include <QTemporaryDir>

// An empty temporary folder as AppRoot while it lives (no database files: these tests need none).
class ScopedAppRoot {
public:
    ScopedAppRoot() : m_old(AppRoot) { AppRoot = m_dir.path(); }
    ~ScopedAppRoot() { AppRoot = m_old; }
    QString path(const QString& relative = {}) const {
        return relative.isEmpty() ? m_dir.path() : m_dir.path() + QLatin1Char('/') + relative;
    }

private:
    QTemporaryDir m_dir;
    QString m_old;
};
