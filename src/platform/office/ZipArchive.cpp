#include "platform/office/ZipArchive.h"

#include "platform/office/SheetLayout.h"
#include "platform/office/ZipLibrary.h"
#include "platform/os/WholeFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>

#include <sys/stat.h>

namespace office {

namespace {

QString zipError(zip_t* archive) {
    return QString::fromUtf8(Zip().strerror(archive));
}

// Every regular file below the folder; links, and folders reached through them, are left out.
QStringList filesBelow(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

QString addFile(zip_t* archive, const QString& folder, const QString& file) {
    const QByteArray name = QDir(folder).relativeFilePath(file).toUtf8();
    zip_source_t* source = Zip().source_file(archive, QFile::encodeName(file).constData(), 0, -1);
    if (!source)
        return zipError(archive);
    const zip_int64_t index =
        Zip().file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
        Zip().source_free(source);
        return zipError(archive);
    }
    if (Zip().set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 0) != 0)
        return zipError(archive);
    return {};
}

QString writeArchive(const QString& folder, const QString& path) {
    int error = 0;
    zip_t* archive = Zip().open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) {
        zip_error_t e;
        Zip().error_init_with_code(&e, error);
        const QString text = QString::fromUtf8(Zip().error_strerror(&e));
        Zip().error_fini(&e);
        return text;
    }
    for (const QString& file : filesBelow(folder)) {
        const QString failed = addFile(archive, folder, file);
        if (!failed.isEmpty()) {
            Zip().discard(archive);
            return failed;
        }
    }
    if (Zip().close(archive) != 0) {
        const QString failed = zipError(archive);
        Zip().discard(archive);
        return failed;
    }
    return {};
}

bool isLinkEntry(zip_t* archive, zip_uint64_t index) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (Zip().file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
        return false;
    return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

bool isDirectoryEntry(zip_t* archive, zip_uint64_t index, const QString& name) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (name.endsWith(QLatin1Char('/')) || name.endsWith(QLatin1Char('\\')))
        return true;
    if (Zip().file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
        return false;
    return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFDIR;
}

} // namespace

QString zipFolder(const QString& folder, const QString& archivePath) {
    if (!QFileInfo(folder).isDir())
        return QStringLiteral("文件夹不存在：") + folder;
    if (!Zip().loaded)
        return Zip().error;
    QString archiveFailure;
    const QString failure = os::writeWholeFileByName(archivePath, [&](const QString& temporaryPath) {
        archiveFailure = writeArchive(folder, temporaryPath);
        return archiveFailure;
    });
    if (!archiveFailure.isEmpty())
        return archiveFailure;
    return failure.isEmpty() ? QString() : cannotWriteMessage(archivePath, failure);
}

QString safeEntryName(const QString& name) {
    static const QRegularExpression control(QStringLiteral("[\\x00-\\x1f\\x7f]"));
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    QString path = name;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.contains(drive) || path.contains(control))
        return {};
    QStringList parts;
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".."))
            return {};
        if (part != QLatin1String("."))
            parts << part;
    }
    return parts.join(QLatin1Char('/'));
}

QString encryptedEntryText(const QString& name) {
    return QStringLiteral("文件已加密，无法读取：") + name;
}

struct ZipReader::Archive {
    zip_t* zip = nullptr;
    ~Archive() { Zip().discard(zip); }
};

ZipReader::ZipReader(const QString& path) {
    if (!Zip().loaded) {
        m_libraryError = Zip().error;
        return;
    }
    int error = 0;
    zip_t* zip = Zip().open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!zip)
        return;
    m_zip = std::make_unique<Archive>();
    m_zip->zip = zip;
    const zip_int64_t count = Zip().get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        Zip().stat_init(&stat);
        if (Zip().stat_index(zip, zip_uint64_t(i), 0, &stat) != 0)
            continue;
        ZipEntry entry;
        entry.name = QString::fromUtf8(stat.name);
        entry.size = (stat.valid & ZIP_STAT_SIZE) ? qint64(stat.size) : -1;
        entry.compressedSize = (stat.valid & ZIP_STAT_COMP_SIZE) ? qint64(stat.comp_size) : -1;
        entry.encrypted = (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE;
        entry.isLink = isLinkEntry(zip, zip_uint64_t(i));
        entry.isDirectory = isDirectoryEntry(zip, zip_uint64_t(i), entry.name);
        m_entries << entry;
    }
}

ZipReader::~ZipReader() = default;

QString ZipReader::extract(int index, const QString& targetPath, qint64 maxBytes,
                           const QByteArray& requiredPrefix) const {
    const ZipEntry& entry = m_entries.at(index);
    if (entry.encrypted)
        return encryptedEntryText(entry.name);
    if (entry.size < 0 || entry.size > maxBytes)
        return QStringLiteral("文件过大：") + entry.name;
    zip_file_t* file = Zip().fopen_index(m_zip->zip, zip_uint64_t(index), 0);
    if (!file)
        return zipError(m_zip->zip);
    // Unbuffered, so that a failed write gives its own errno.
    QFile out(targetPath);
    QString error;
    errno = 0;
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        error = os::writeFailureReason(errno, out.errorString());
    QByteArray chunk(1 << 16, Qt::Uninitialized);
    qint64 total = 0;
    while (error.isEmpty()) {
        const zip_int64_t n = Zip().fread(file, chunk.data(), zip_uint64_t(chunk.size()));
        if (n < 0) {
            error = QString::fromUtf8(Zip().file_strerror(file));
            break;
        }
        if (n == 0)
            break;
        const qsizetype head = qMin<qsizetype>(n, qMax<qsizetype>(0, requiredPrefix.size() - total));
        if (head > 0 && QByteArrayView(chunk.constData(), head) != requiredPrefix.mid(total, head))
            error = QStringLiteral("文件内容无效：") + entry.name;
        total += n;
        if (total > entry.size)
            error = QStringLiteral("文件大小与记录不符：") + entry.name;
        else if (errno = 0; out.write(chunk.constData(), n) != n)
            error = os::writeFailureReason(errno, out.errorString());
    }
    if (error.isEmpty() && total != entry.size)
        error = QStringLiteral("文件大小与记录不符：") + entry.name;
    if (error.isEmpty() && total < requiredPrefix.size())
        error = QStringLiteral("文件内容无效：") + entry.name;
    // zip_fclose reports a CRC mismatch of a fully read entry.
    if (Zip().fclose(file) != 0 && error.isEmpty())
        error = QStringLiteral("CRC校验失败：") + entry.name;
    errno = 0;
    if (error.isEmpty() && !out.flush())
        error = os::writeFailureReason(errno, out.errorString());
    out.close();
    if (!error.isEmpty())
        QFile::remove(targetPath);
    return error;
}

} // namespace office
