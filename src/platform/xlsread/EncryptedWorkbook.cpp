/*
 * Decides whether a compound document is an encrypted Office package and, if so, opens it with the
 * default password. readEncryptedWorkbook fetches two streams, passes them to decryptOfficePackage
 * and turns the outcome into a status and a message for the user. The package is filled only on
 * Read, the reason only on Refused.
 */
#include "platform/xlsread/EncryptedWorkbook.h"

#include "platform/office/CryptoLibrary.h"
#include "platform/xlsread/CompoundFileReader.h"
#include "platform/xlsread/EncryptedPackage.h"

namespace xlsread {

using namespace office;

EncryptedWorkbook readEncryptedWorkbook(const QByteArray& file, QByteArray& package, QString& reason) {
    package.clear();
    reason.clear();
    QByteArray encrypted;
    const CompoundRead stored = readCompoundStream(file, QStringLiteral("EncryptedPackage"), encrypted);
    QByteArray info;
    const CompoundRead described = readCompoundStream(file, QStringLiteral("EncryptionInfo"), info);
    // Only the absence of both streams means no encryption; either one alone marks an encrypted
    // file that is incomplete.
    if (stored != CompoundRead::Read && described != CompoundRead::Read)
        return EncryptedWorkbook::None;
    if (described != CompoundRead::Read) {
        reason = QStringLiteral("文件已损坏或不是有效的Excel工作簿（加密信息不完整）");
        return EncryptedWorkbook::Refused;
    }
    // The password is told by the encryption's description alone: a package that cannot be read is
    // damaged only when the password would open it.
    if (stored != CompoundRead::Read)
        encrypted.clear();
    // With `encrypted` emptied, a matching password still ends as Damaged, because the 8-byte size
    // is missing.
    switch (decryptOfficePackage(info, encrypted, DefaultWorkbookPassword, package)) {
    case PackageDecryption::Decrypted:
        return EncryptedWorkbook::Read;
    case PackageDecryption::WrongPassword:
        reason = PasswordRefusal;
        break;
    case PackageDecryption::Unsupported:
        reason = QStringLiteral("文件的加密方式无法读取，请先取消密码再导入");
        break;
    case PackageDecryption::Damaged:
        reason = QStringLiteral("文件已损坏或不是有效的Excel工作簿（加密数据不完整）");
        break;
    case PackageDecryption::NoLibrary:
        reason = Crypto().error;
        break;
    }
    return EncryptedWorkbook::Refused;
}

} // namespace xlsread
