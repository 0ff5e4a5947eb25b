#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace xlsread {

// The password Excel encrypts a workbook with when only its structure or sheets are protected; it opens
// such a file without asking.
inline const QString DefaultPassword = QStringLiteral("VelvetSweatshop");

enum class Decryption { Done, WrongPassword, Unsupported, Damaged };

// Decrypts a BIFF8 workbook stream whose FILEPASS record (data `filePass`) ends at `encryptedFrom`: RC4 and
// CryptoAPI RC4, rekeyed every 1024 bytes of the stream. The record headers, the records that are never
// encrypted and the sheet offsets of BOUNDSHEET stay as they are. XOR obfuscation is Unsupported.
Decryption decryptBiffStream(QByteArray& stream, QByteArrayView filePass, qsizetype encryptedFrom,
                             const QString& password);

} // namespace xlsread
