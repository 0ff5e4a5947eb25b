#include "platform/office/EncryptedWorkbook.h"

#include "platform/office/CompoundFileReader.h"
#include "platform/office/CryptoLibrary.h"
#include "platform/office/EncryptedPackage.h"

namespace office {

EncryptedWorkbook readEncryptedWorkbook(const QByteArray& file, QByteArray& package, QString& reason) {
    package.clear();
    reason.clear();
    QByteArray encrypted;
    if (readCompoundStream(file, QStringLiteral("EncryptedPackage"), encrypted) != CompoundRead::Read)
        return EncryptedWorkbook::None;
    QByteArray info;
    if (readCompoundStream(file, QStringLiteral("EncryptionInfo"), info) != CompoundRead::Read) {
        reason = QStringLiteral("文件已损坏或不是有效的Excel工作簿（加密信息不完整）");
        return EncryptedWorkbook::Refused;
    }
    switch (decryptOfficePackage(info, encrypted, DefaultWorkbookPassword, package)) {
    case Decryption::Decrypted:
        return EncryptedWorkbook::Read;
    case Decryption::WrongPassword:
        reason = PasswordRefusal;
        break;
    case Decryption::Unsupported:
        reason = QStringLiteral("文件的加密方式无法读取，请先取消密码再导入");
        break;
    case Decryption::Damaged:
        reason = QStringLiteral("文件已损坏或不是有效的Excel工作簿（加密数据不完整）");
        break;
    case Decryption::NoLibrary:
        reason = Crypto().error;
        break;
    }
    return EncryptedWorkbook::Refused;
}

} // namespace office
