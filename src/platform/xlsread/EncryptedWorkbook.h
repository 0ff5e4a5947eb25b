#pragma once

#include <QByteArray>
#include <QString>

namespace xlsread {

enum class EncryptedWorkbook {
    None,    // not an encrypted package: an .xls or no compound document at all
    Read,    // decrypted: the package is an .xlsx held in memory
    Refused, // encrypted and not to be read: the reason says why
};

// Excel's own password for workbooks it encrypts without asking for one (a protected structure or sheet)
// and opens without a word; a file that takes any other password is refused.
inline const QString DefaultWorkbookPassword = QStringLiteral("VelvetSweatshop");
// The refusal of a workbook, of any format, that needs a password of its own to open.
inline const QString PasswordRefusal = QStringLiteral("文件设置了打开密码，请先取消打开密码再导入");

// Whether the compound document `file` (the whole file) is an encrypted Excel 2007+ package; if so, the
// package decrypted with the default password, or the reason it cannot be read.
EncryptedWorkbook readEncryptedWorkbook(const QByteArray& file, QByteArray& package, QString& reason);

} // namespace xlsread
