#include "platform/os/WholeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace os {

namespace {

struct Reason {
    int error;
    const char* text;
};

// The failures of a write the operator can act on, in the program's words.
constexpr Reason Reasons[] = {
    {ENOSPC, "磁盘空间不足"},  {EDQUOT, "磁盘配额已用完"}, {EFBIG, "文件超过系统允许的大小"},
    {EROFS, "磁盘只允许读取"}, {EACCES, "没有写入权限"},   {EPERM, "没有写入权限"},
    {EIO, "磁盘读写出错"},
};

// The temporary file a write fills beside its target, under partialWriteName(): it remembers the first write
// that did not take all its bytes (the device passes a short write on without an error).
class CheckedSaveFile : public QTemporaryFile {
public:
    explicit CheckedSaveFile(const QString& target) : QTemporaryFile(partialWriteName(target)) {}
    bool failed() const { return m_failed; }
    int failure() const { return m_error; }

protected:
    qint64 writeData(const char* data, qint64 len) override {
        errno = 0;
        const qint64 written = QTemporaryFile::writeData(data, len);
        if (written != len && !m_failed) {
            m_failed = true;
            m_error = errno;
        }
        return written;
    }

private:
    bool m_failed = false;
    int m_error = 0;
};

QString syncFailure(int handle) {
    errno = 0;
    return ::fsync(handle) == 0 ? QString() : writeFailureReason(errno, {});
}

// Why the written file may not replace the target, "" when it may. The buffered bytes are written and synced
// here.
QString unfinished(CheckedSaveFile& file, const QString& writeFailure) {
    if (file.failed())
        return writeFailureReason(file.failure(), file.errorString());
    if (!writeFailure.isEmpty())
        return writeFailure;
    errno = 0;
    if (!file.flush())
        return writeFailureReason(errno, file.errorString());
    return syncFailure(file.handle());
}

// The file a write replaces: a link's target, as the link stays.
QString replacedFile(const QString& path) {
    const QFileInfo info(path);
    return info.isSymLink() ? info.symLinkTarget() : info.absoluteFilePath();
}

// The new file takes the target's permissions, or those of a new file: read for all, written by the owner.
void takePermissions(QFileDevice& file, const QString& target) {
    const QFileInfo existing(target);
    file.setPermissions(existing.exists()
                            ? existing.permissions()
                            : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

QString renameOver(const QString& from, const QString& to) {
    errno = 0;
    // rename() replaces an existing target in one step.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return writeFailureReason(errno, {});
    return {};
}

QString syncedByName(const QString& path) {
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly))
        return writeFailureReason(errno, file.errorString());
    return syncFailure(file.handle());
}

} // namespace

QString writeFailureReason(int error, const QString& systemText) {
    for (const Reason& r : Reasons)
        if (r.error == error)
            return QString::fromUtf8(r.text);
    // Never empty: an empty reason would read as success.
    const QString text = systemText.isEmpty() && error != 0 ? qt_error_string(error) : systemText;
    return text.isEmpty() ? QStringLiteral("写入文件失败") : text;
}

QString partialWriteName(const QString& target) {
    const QFileInfo info(target);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QLatin1Char('.') +
           QLatin1String(PartialWriteMarker) + QStringLiteral("XXXXXX");
}

bool isPartialWrite(const QString& fileName, const QString& targetEnd) {
    static const QRegularExpression partial(
        QStringLiteral("^\\.(.+)\\.%1[A-Za-z0-9]{6}$")
            .arg(QRegularExpression::escape(QLatin1String(PartialWriteMarker))));
    const QRegularExpressionMatch match = partial.match(fileName);
    return match.hasMatch() && match.captured(1).endsWith(targetEnd, Qt::CaseInsensitive);
}

QString writeWholeFile(const QString& path, const std::function<QString(QFileDevice&)>& write) {
    const QString target = replacedFile(path);
    CheckedSaveFile file(target);
    errno = 0;
    if (!file.open())
        return writeFailureReason(errno, file.errorString());
    takePermissions(file, target);
    // Not renamed, the temporary file is removed with the object.
    if (const QString failure = unfinished(file, write(file)); !failure.isEmpty())
        return failure;
    if (const QString failure = renameOver(file.fileName(), target); !failure.isEmpty())
        return failure;
    file.setAutoRemove(false);
    return {};
}

QString writeWholeFile(const QString& path, QByteArrayView content) {
    return writeWholeFile(path, [content](QFileDevice& out) {
        // A short write is the device's failure, and its reason is given.
        out.write(content.data(), content.size());
        return QString();
    });
}

QString writeWholeFileByName(const QString& path,
                             const std::function<QString(const QString& temporaryPath)>& write) {
    const QString target = replacedFile(path);
    QTemporaryFile staging(partialWriteName(target));
    errno = 0;
    if (!staging.open())
        return writeFailureReason(errno, staging.errorString());
    takePermissions(staging, target);
    staging.close();
    if (const QString failure = write(staging.fileName()); !failure.isEmpty())
        return failure;
    if (const QString failure = syncedByName(staging.fileName()); !failure.isEmpty())
        return failure;
    if (const QString failure = renameOver(staging.fileName(), target); !failure.isEmpty())
        return failure;
    staging.setAutoRemove(false);
    return {};
}

} // namespace os
