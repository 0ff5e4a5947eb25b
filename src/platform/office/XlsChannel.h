#pragma once

#include "platform/office/WorkbookReader.h"

#include <QByteArray>
#include <QDataStream>
#include <QList>
#include <QString>

#include <algorithm>
#include <iterator>

namespace office {

// The records the reading child process (platform/xlsread/) writes to its standard output: every sheet
// name, then the cells of the asked sheet's table (its field names as row 0), and last the end with the
// result ("" or the reason). A reply without its end comes from a child that did not finish.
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

// The limits as the child's first argument: their numbers in the order of WorkbookLimits, joined by ",".
inline QByteArray limitsArgument(const WorkbookLimits& limits) {
    return QByteArray::number(limits.maxFileBytes) + ',' + QByteArray::number(limits.maxPartBytes) + ',' +
           QByteArray::number(limits.maxMemoryBytes) + ',' + QByteArray::number(limits.minCells) + ',' +
           QByteArray::number(limits.maxRows) + ',' + QByteArray::number(limits.maxColumns);
}
inline bool readLimitsArgument(const QByteArray& argument, WorkbookLimits& limits) {
    const QList<QByteArray> numbers = argument.split(',');
    if (numbers.size() != 6)
        return false;
    bool ok[6] = {};
    limits.maxFileBytes = numbers[0].toLongLong(&ok[0]);
    limits.maxPartBytes = numbers[1].toLongLong(&ok[1]);
    limits.maxMemoryBytes = numbers[2].toLongLong(&ok[2]);
    limits.minCells = numbers[3].toLongLong(&ok[3]);
    limits.maxRows = numbers[4].toInt(&ok[4]);
    limits.maxColumns = numbers[5].toInt(&ok[5]);
    return std::all_of(std::begin(ok), std::end(ok), [](bool b) { return b; });
}

// The child's program name, beside the program's executable.
inline const QString XlsReaderProgram = QStringLiteral("kvx_xlsread");

} // namespace office
