#pragma once

#include <QString>

class QDateTime;
class QVariant;

// File names built from note data: the parts are cleaned so that the name stays one plain name inside
// the folder it is written to.

inline constexpr int FileNamePartLength = 60;

// The text as one part of a file name: path separators, the characters file systems reserve
// (\ / : * ? " < > |) and control characters (line breaks too) become "_"; blanks and dots at both ends are
// dropped; at most `maxLength` characters are kept. Empty text stays empty.
QString CleanFileNamePart(const QString& text, int maxLength = FileNamePartLength);

// The name of one exported note: page + "_" + n + "_" + number + "_" + date + "_" + customer (cleaned).
QString NoteExportBaseName(int pageNo, int n, const QString& billCode, const QVariant& billDate,
                           const QString& customer);
// The name of a combined export: page + "_1_" + the time as yyyyMMddhhmmss.
QString CombinedExportBaseName(int pageNo, const QDateTime& time);

// folder/base.suffix; with `keepExisting` a name that is taken gets "_2", "_3", … before the suffix.
QString ExportFilePath(const QString& folder, const QString& baseName, const QString& suffix,
                       bool keepExisting);
