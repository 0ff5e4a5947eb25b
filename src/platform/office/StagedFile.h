#pragma once

#include <QString>
#include <QTemporaryFile>

namespace office {

// A file written under a temporary name beside its target and renamed over it only when complete, for
// writers that need a path rather than a QIODevice. Not committed, the temporary file is removed.
class StagedFile {
public:
    explicit StagedFile(const QString& target);
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Reserves the temporary name in the target's folder; false when that folder cannot be written.
    bool reserve();
    QString stagingPath() const { return m_staging.fileName(); }
    // Replaces the target with the finished file; false when the rename fails.
    bool commit();

private:
    QString m_target;
    QTemporaryFile m_staging;
};

} // namespace office
