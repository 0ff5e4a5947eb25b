#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace xlsread {

enum class Decryption { Done, WrongPassword, Unsupported, Damaged };

// Decrypts a workbook stream whose FILEPASS record (data `filePass`, with the kind of encryption first)
// ends at `encryptedFrom`: XOR obfuscation (Excel 5.0 on), RC4 and CryptoAPI RC4 (rekeyed every 1024 bytes
// of the stream). The record headers, the records that are never encrypted and the sheet offsets of
// BOUNDSHEET stay as they are. WrongPassword leaves the stream as it was.
Decryption decryptBiffStream(QByteArray& stream, QByteArrayView filePass, qsizetype encryptedFrom,
                             const QString& password);

} // namespace xlsread
