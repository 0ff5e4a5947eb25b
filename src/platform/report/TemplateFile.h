#pragma once

#include "platform/report/ReportTemplate.h"

namespace report {

// The template file: XML under the ".fr3" names, root element <Report format="KvxReportTemplate"
// version="1">, holding <Page> elements with <Band> elements with their objects (<Text>, <Line>,
// <Picture>, <Barcode>, <RichText>, <CheckBox>). Sizes are in millimetres, font sizes and line widths in
// points.
inline const QString TemplateFormatMarker = QStringLiteral("KvxReportTemplate");
inline constexpr int TemplateFormatVersion = 1;
// What one template may hold once read: its texts (two bytes a character) and its pictures' decoded pixels
// (four bytes a pixel) together. A template past it is refused before the picture that would pass it is
// decoded; a file with a DOCTYPE is refused before anything is read.
inline constexpr qint64 TemplateMemoryBudget = qint64(192) << 20;

// Replaces `tmpl` with the file's template; "" on success, else the reason (and `tmpl` is left empty).
// A file that does not exist gives an empty template and "". Elements the program does not know are
// skipped and, with `dropped`, listed there.
QString loadTemplate(const QString& path, ReportTemplate& tmpl, QStringList* dropped = nullptr,
                     qint64 budget = TemplateMemoryBudget);
// Parses a template from its text; "" on success, else the reason.
QString parseTemplate(const QByteArray& xml, ReportTemplate& tmpl, QStringList* dropped = nullptr,
                      qint64 budget = TemplateMemoryBudget);
// Writes the template; the file is replaced only when it is complete. "" on success, else the reason (a
// text holding a character that XML cannot hold, such as U+000B or a lone surrogate, is refused by name and
// the old file stays as it was).
QString saveTemplate(const QString& path, const ReportTemplate& tmpl);
// The template's XML; empty, with the reason in `error`, when a text holds a character XML cannot hold.
QByteArray templateToXml(const ReportTemplate& tmpl, QString* error = nullptr);

} // namespace report
