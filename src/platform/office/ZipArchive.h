#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

namespace office {

// Packs every file below the folder, recursively, into a ZIP archive: one deflate entry per file, named
// by its path relative to the folder with "/" between folders; links are left out. The archive is
// written under a temporary name beside the target and replaces an existing file only when complete.
// Returns "" on success, else the reason.
QString zipFolder(const QString& folder, const QString& archivePath);

// The name of an archive entry as a relative path inside the folder it is unpacked into: "\" read as
// "/", "." and empty parts dropped. "" for a name that could reach outside that folder (absolute, a drive
// letter, "..") or that holds a control character.
QString safeEntryName(const QString& name);

struct ZipEntry {
    QString name; // as stored
    qint64 size = 0;
    qint64 compressedSize = 0;
    bool isDirectory = false;
    bool isLink = false;
    bool encrypted = false; // its bytes cannot be read without a password
};

// Why an encrypted entry cannot be unpacked.
QString encryptedEntryText(const QString& name);

// Reads a ZIP archive entry by entry, checking each entry's size and CRC while unpacking it.
class ZipReader {
public:
    explicit ZipReader(const QString& path);
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // False when the file is missing or is no ZIP archive, or when libzip cannot be loaded.
    bool isOpen() const { return m_zip != nullptr; }
    // Why libzip cannot be loaded; "" when it is.
    const QString& libraryError() const { return m_libraryError; }
    const QList<ZipEntry>& entries() const { return m_entries; }

    // Unpacks one entry into the file, which is created or replaced. Refused, with nothing left behind:
    // an encrypted entry, more bytes than the entry declares or than maxBytes, fewer than it declares, a CRC
    // mismatch, or contents that do not begin with requiredPrefix. Returns "" on success, else the reason
    // (a failed write in the operator's words, as os::writeFailureReason gives it).
    QString extract(int index, const QString& targetPath, qint64 maxBytes,
                    const QByteArray& requiredPrefix = {}) const;

private:
    struct Archive;
    std::unique_ptr<Archive> m_zip;
    QList<ZipEntry> m_entries;
    QString m_libraryError;
};

} // namespace office
