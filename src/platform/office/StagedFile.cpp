/*
 * Lets a writer fill a hidden temporary file in the target's folder and then renames it over the
 * target.
 */
#include "platform/office/StagedFile.h"

#include <QFileInfo>
#include <cstdio>

namespace office {

StagedFile::StagedFile(const QString& target)
    : m_target(target), m_staging(QFileInfo(target).absolutePath() + QStringLiteral("/.") +
                                  QFileInfo(target).fileName() + QStringLiteral(".XXXXXX")) {}

bool StagedFile::reserve() {
    if (!m_staging.open())
        return false;
    m_staging.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    // Closing keeps the file and its name for the writer that opens stagingPath().
    m_staging.close();
    return true;
}

bool StagedFile::commit() {
    // rename() replaces an existing target in one step.
    if (std::rename(QFile::encodeName(m_staging.fileName()).constData(),
                    QFile::encodeName(m_target).constData()) != 0)
        return false;
    // The temporary name is gone after the rename, so nothing is left to remove.
    m_staging.setAutoRemove(false);
    return true;
}

} // namespace office
