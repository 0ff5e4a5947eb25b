#pragma once

#include <QDataStream>
#include <QString>

namespace office {

// The records the reading child process (platform/xlsread/) writes to its standard output: every sheet
// name, then the cells of the asked sheet, and last the end with the result ("" or the reason). A reply
// without its end comes from a child that did not finish.
enum class XlsRecord : quint8 { Name = 'N', Cell = 'C', End = 'E' };

inline void writeXlsName(QDataStream& out, const QString& name) {
    out << quint8(XlsRecord::Name) << name;
}
inline void writeXlsCell(QDataStream& out, int row, int column, const QString& text) {
    out << quint8(XlsRecord::Cell) << qint32(row) << qint32(column) << text;
}
inline void writeXlsEnd(QDataStream& out, const QString& error) {
    out << quint8(XlsRecord::End) << error;
}

// The child's program name, beside the program's executable.
inline const QString XlsReaderProgram = QStringLiteral("kvx_xlsread");

} // namespace office
