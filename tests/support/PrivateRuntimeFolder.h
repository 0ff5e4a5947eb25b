#pragma once

#include "support/ScopedEnv.h"

#include <QFile>
#include <QTemporaryDir>

namespace kvxtest {

// A runtime folder of the test's own (owner-only, as the single-instance lock asks) set as XDG_RUNTIME_DIR
// while it lives: a program started in the test takes its lock there, so tests running at once do not see
// each other's locks.
class PrivateRuntimeFolder {
public:
    PrivateRuntimeFolder()
        : m_ownerOnly(
              QFile::setPermissions(m_folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)),
          m_env("XDG_RUNTIME_DIR", QFile::encodeName(m_folder.path())) {}
    bool isReady() const { return m_folder.isValid() && m_ownerOnly; }

private:
    QTemporaryDir m_folder;
    bool m_ownerOnly;
    ScopedEnv m_env;
};

} // namespace kvxtest
