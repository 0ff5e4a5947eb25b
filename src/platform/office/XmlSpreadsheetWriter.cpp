#include "platform/office/XmlSpreadsheetWriter.h"

#include "platform/office/AtomicSave.h"

#include <QIODevice>
#include <QLocale>
#include <QStringList>
#include <QXmlStreamWriter>
#include <cmath>

namespace office {

namespace {

const QString SpreadsheetNs = QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet");

QString styleId(int formatIndex) {
    return QStringLiteral("n%1").arg(formatIndex);
}

class XmlSheet {
public:
    XmlSheet(const CellSource& source, QIODevice& out) : m_source(source), m_xml(&out) {
        for (int c = 0; c < source.columnCount(); ++c) {
            const QString code = source.numberFormat(c);
            if (!code.isEmpty() && !m_formats.contains(code))
                m_formats.append(code);
            m_columnFormat.append(code.isEmpty() ? -1 : int(m_formats.indexOf(code)));
        }
    }

    bool write() {
        m_xml.writeStartDocument();
        m_xml.writeProcessingInstruction(QStringLiteral("mso-application"),
                                         QStringLiteral("progid=\"Excel.Sheet\""));
        m_xml.writeNamespace(SpreadsheetNs, QStringLiteral("ss"));
        m_xml.writeStartElement(SpreadsheetNs, QStringLiteral("Workbook"));
        styles();
        m_xml.writeStartElement(SpreadsheetNs, QStringLiteral("Worksheet"));
        m_xml.writeAttribute(SpreadsheetNs, QStringLiteral("Name"), QStringLiteral("Sheet1"));
        m_xml.writeStartElement(SpreadsheetNs, QStringLiteral("Table"));
        columns();
        captions();
        for (int r = 0; r < m_source.rowCount() && !m_xml.hasError(); ++r)
            row(r);
        m_xml.writeEndDocument();
        return !m_xml.hasError();
    }

private:
    void styles() {
        m_xml.writeStartElement(SpreadsheetNs, QStringLiteral("Styles"));
        for (int i = 0; i < m_formats.size(); ++i) {
            m_xml.writeStartElement(SpreadsheetNs, QStringLiteral("Style"));
            m_xml.writeAttribute(SpreadsheetNs, QStringLiteral("ID"), styleId(i));
            m_xml.writeEmptyElement(SpreadsheetNs, QStringLiteral("NumberFormat"));
            m_xml.writeAttribute(SpreadsheetNs, QStringLiteral("Format"), m_formats[i]);
            m_xml.writeEndElement();
        }
        m_xml.writeEndElement();
    }

    void columns() {
        for (int c = 0; c < m_source.columnCount(); ++c) {
            m_xml.writeEmptyElement(SpreadsheetNs, QStringLiteral("Column"));
            if (m_source.columnWidth(c) > 0) // points
                m_xml.writeAttribute(SpreadsheetNs, QStringLiteral("Width"),
                                     QString::number(m_source.columnWidth(c) * 0.75));
        }
    }

    void captions() {
        m_xml.writeStartElement(SpreadsheetNs, QStringLiteral("Row"));
        for (int c = 0; c < m_source.columnCount(); ++c)
            data(-1, QStringLiteral("String"), m_source.caption(c));
        m_xml.writeEndElement();
    }

    void row(int r) {
        m_xml.writeStartElement(SpreadsheetNs, QStringLiteral("Row"));
        for (int c = 0; c < m_source.columnCount(); ++c)
            cell(c, m_source.cell(r, c));
        m_xml.writeEndElement();
    }

    void cell(int column, const Cell& cell) {
        switch (cell.kind) {
        case CellKind::Number:
            if (std::isfinite(cell.number)) {
                data(m_columnFormat[column], QStringLiteral("Number"),
                     QString::number(cell.number, 'g', QLocale::FloatingPointShortest));
                return;
            }
            break;
        case CellKind::Boolean:
            data(-1, QStringLiteral("Boolean"), cell.number != 0 ? QStringLiteral("1") : QStringLiteral("0"));
            return;
        case CellKind::Text:
            if (!cell.text.isEmpty()) {
                data(-1, QStringLiteral("String"), cell.text);
                return;
            }
            break;
        case CellKind::Empty:
            break;
        }
        m_xml.writeEmptyElement(SpreadsheetNs, QStringLiteral("Cell"));
    }

    void data(int format, const QString& type, const QString& value) {
        m_xml.writeStartElement(SpreadsheetNs, QStringLiteral("Cell"));
        if (format >= 0)
            m_xml.writeAttribute(SpreadsheetNs, QStringLiteral("StyleID"), styleId(format));
        m_xml.writeStartElement(SpreadsheetNs, QStringLiteral("Data"));
        m_xml.writeAttribute(SpreadsheetNs, QStringLiteral("Type"), type);
        characters(value);
        m_xml.writeEndElement();
        m_xml.writeEndElement();
    }

    // A CR as a character reference: a reader turns a raw CR LF into LF.
    void characters(const QString& value) {
        const QStringList lines = value.split(u'\r');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                m_xml.writeEntityReference(QStringLiteral("#13"));
            m_xml.writeCharacters(lines[i]);
        }
    }

    const CellSource& m_source;
    QXmlStreamWriter m_xml;
    QStringList m_formats;
    QList<int> m_columnFormat;
};

} // namespace

QString writeXmlSpreadsheet(const CellSource& source, const QString& path) {
    return saveAtomically(path, [&](QIODevice& out) { return XmlSheet(source, out).write(); });
}

} // namespace office
