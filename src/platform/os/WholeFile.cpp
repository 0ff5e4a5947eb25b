#include "platform/os/WholeFile.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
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

// A save file that remembers the first write that did not take all its bytes: QSaveFile itself passes a
// short write on without an error, and commits over it.
class CheckedSaveFile : public QSaveFile {
public:
    using QSaveFile::QSaveFile;
    bool failed() const { return m_failed; }
    int failure() const { return m_error; }

protected:
    qint64 writeData(const char* data, qint64 len) override {
        errno = 0;
        const qint64 written = QSaveFile::writeData(data, len);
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

// Why the written file may not replace the target, "" when it may. The buffered bytes are written here:
// QSaveFile::commit() writes them too, but renames even when that write fails.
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

bool isPartialWrite(const QString& fileName, const QString& targetEnd) {
    // QSaveFile's name "target.XXXXXX", and writeWholeFileByName's ".target.XXXXXX", X a letter of either
    // case or a digit. Six lower-case letters are taken for a word ("x.fr3.backup"), a shop's own name.
    static const QRegularExpression partial(QStringLiteral("^\\.?(.+)\\.(?![a-z]{6}$)[A-Za-z0-9]{6}$"));
    const QRegularExpressionMatch match = partial.match(fileName);
    return match.hasMatch() && match.captured(1).endsWith(targetEnd, Qt::CaseInsensitive);
}

QString writeWholeFile(const QString& path, const std::function<QString(QFileDevice&)>& write) {
    CheckedSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        return writeFailureReason(errno, file.errorString());
    // Not committed, the temporary file is removed with the object.
    if (const QString failure = unfinished(file, write(file)); !failure.isEmpty())
        return failure;
    errno = 0;
    return file.commit() ? QString() : writeFailureReason(errno, file.errorString());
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
    const QFileInfo target(path);
    QTemporaryFile staging(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                           QStringLiteral(".XXXXXX"));
    errno = 0;
    if (!staging.open())
        return writeFailureReason(errno, staging.errorString());
    staging.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    staging.close();
    if (const QString failure = write(staging.fileName()); !failure.isEmpty())
        return failure;
    if (const QString failure = syncedByName(staging.fileName()); !failure.isEmpty())
        return failure;
    // rename() replaces an existing target in one step.
    errno = 0;
    if (std::rename(QFile::encodeName(staging.fileName()).constData(), QFile::encodeName(path).constData()) !=
        0)
        return writeFailureReason(errno, {});
    staging.setAutoRemove(false);
    return {};
}

} // namespace os
