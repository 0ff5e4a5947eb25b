#pragma once

#include "core/SaveOutcome.h"

#include <QString>

namespace db {
class MemTable;
}

// The writes of the print-style manager and editor: template files and pr_printcfg rows.

// The sample template of a style kind: AppRoot/Print_bak/ + its sample file; "" for an unknown kind.
QString SamplePrintTemplatePath(int flag);

// Whether the file reads as one of the program's report templates with at least one page: "" or the reason.
QString CheckTemplateFile(const QString& path);

// Copies a template file over the target; the target is replaced only once the copy is complete. "" or the
// reason.
QString CopyTemplateFile(const QString& source, const QString& target);

// The running number of a new style of the kind: one above the highest curno of its styles (1 for the
// first). 0 when the styles cannot be read.
int NextPrintStyleNo(int flag);

// The columns of a style the editor shows and changes.
struct PrintStyleText {
    QString styleName;
    QString mydefineName;
    QString remark;
    bool defaultStyle = false;
    friend bool operator==(const PrintStyleText&, const PrintStyleText&) = default;
};

// A new style of a kind: the source template is copied into Print/ as `printFile` first, then the row is
// inserted (key from xt_tablekey) and read back into `readBack`. A name already used by a style of the kind
// gives "样式名称重复！"; any refusal removes the copied file again. "" or the message.
QString AddPrintStyle(int flag, int curno, const QString& printFile, const QString& sourceFile,
                      const PrintStyleText& text, db::MemTable* readBack);

// Writes the columns that differ between `before` and `after`, and only those: unchanged when none does; a
// new name used by another style of the kind is refused with "保存失败！样式名称重复！", a style no longer
// stored with "保存失败！该样式不存在！". The row written is read back into `readBack`.
SaveOutcome UpdatePrintStyle(int printcfgid, int flag, const PrintStyleText& before,
                             const PrintStyleText& after, db::MemTable* readBack);

// Deletes a style's row and then its template file (a missing file is no error; a refused name leaves the
// files alone). "" or the message of the database.
QString DeletePrintStyle(int printcfgid, const QString& printFile);
