#pragma once

#include <QByteArray>
#include <QString>

namespace xlsread {

enum class PackageDecryption {
    Decrypted,
    WrongPassword,
    Unsupported, // an encryption this reader does not know (RC4, extensible, certificates only)
    Damaged,
    NoLibrary, // libcrypto could not be loaded: Crypto().error says why
};

// Decrypts an Office 2007+ package that is kept encrypted in a compound document, from its
// "EncryptionInfo" and "EncryptedPackage" streams: Standard encryption (AES, SHA-1) and Agile encryption
// (AES in CBC mode under any hash libcrypto knows). The package is the ZIP file the workbook was before it
// was encrypted.
PackageDecryption decryptOfficePackage(const QByteArray& info, const QByteArray& encrypted,
                                       const QString& password, QByteArray& package);

} // namespace xlsread
