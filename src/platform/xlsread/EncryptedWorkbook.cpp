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
    if (readCompoundStream(file, QStringLiteral("EncryptedPackage"), encrypted) != CompoundRead::Read)
        return EncryptedWorkbook::None;
    QByteArray info;
    if (readCompoundStream(file, QStringLiteral("EncryptionInfo"), info) != CompoundRead::Read) {
        reason = QStringLiteral("文件已损坏或不是有效的Excel工作簿（加密信息不完整）");
        return EncryptedWorkbook::Refused;
    }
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
