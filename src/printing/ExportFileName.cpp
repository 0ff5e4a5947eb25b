/*
 * Builds file names for exported pictures out of note data and finds the path to write to. Free
 * text passes through `CleanFileNamePart` before it is joined with "_" into a base name.
 * `ExportFilePath` then adds folder and suffix and, if asked, steps past names already taken.
 */
#include "printing/ExportFileName.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QVariant>

namespace {

// Format characters, such as zero-width marks and direction overrides, are refused as well,
// because they would alter a name invisibly.
bool refused(QChar c) {
    static const QString reserved = QStringLiteral("\\/:*?\"<>|");
    switch (c.category()) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return reserved.contains(c);
    }
}

// "_" counts too, so replacements at the ends vanish: "/A12?" becomes "_A12_" and then "A12".
bool trimmed(QChar c) {
    return c.isSpace() || c == QLatin1Char('.') || c == QLatin1Char('_');
}

// The note date as the program writes dates, "yyyy-mm-dd"; other text as it stands.
QString dateText(const QVariant& value) {
    if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime)
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    const QString text = value.toString();
    // Only the first ten characters are tested: "2024-03-05 10:20" gives "2024-03-05", while
    // "2024-02-30" is no valid date and is returned whole.
    const QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : text;
}

} // namespace

QString CleanFileNamePart(const QString& text, int maxLength) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        out += refused(c) ? QLatin1Char('_') : c;
    qsizetype begin = 0, end = out.size();
    while (begin < end && trimmed(out.at(begin)))
        ++begin;
    while (end > begin && trimmed(out.at(end - 1)))
        --end;
    out = out.mid(begin, end - begin);
    if (out.size() > maxLength) {
        qsizetype cut = maxLength;
        // A cut between the two halves of a surrogate pair would leave a broken character, so the
        // whole pair goes and the result is one unit shorter. `maxLength` must be at least 1 here.
        if (out.at(cut - 1).isHighSurrogate())
            --cut;
        out.truncate(cut);
    }
    return out;
}

// An empty part keeps its place: page 3, note 5, "A12", 2024-03-05 and no customer give
// "3_5_A12_2024-03-05_".
QString NoteExportBaseName(int pageNo, int n, const QString& billCode, const QVariant& billDate,
                           const QString& customer) {
    return QStringList{QString::number(pageNo), QString::number(n), CleanFileNamePart(billCode),
                       CleanFileNamePart(dateText(billDate)), CleanFileNamePart(customer)}
        .join(QLatin1Char('_'));
}

QString CombinedExportBaseName(int pageNo, const QDateTime& time) {
    return QStringLiteral("%1_1_%2").arg(pageNo).arg(time.toString(QStringLiteral("yyyyMMddhhmmss")));
}

QString ExportFilePath(const QString& folder, const QString& baseName, const QString& suffix,
                       bool keepExisting) {
    const QDir dir(folder);
    const QString dotted = QLatin1Char('.') + suffix;
    QString path = dir.filePath(baseName + dotted);
    // If "a.png" and "a_2.png" exist, the result is "a_3.png". Without `keepExisting` the loop
    // never runs and a taken path is returned unchanged.
    for (int n = 2; keepExisting && QFileInfo::exists(path); ++n)
        path = dir.filePath(QStringLiteral("%1_%2%3").arg(baseName).arg(n).arg(dotted));
    return path;
}
