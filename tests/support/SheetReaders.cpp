#include "support/SheetReaders.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <freexl.h>
#include <zip.h>

namespace kvxtest {

namespace {

using office::CellKind;

void fail(QString* error, const QString& message) {
    if (error)
        *error = message;
}

void put(ReadSheet& sheet, int row, int column, const ReadCell& cell) {
    if (sheet.rows.size() <= row)
        sheet.rows.resize(row + 1);
    if (sheet.rows[row].size() <= column)
        sheet.rows[row].resize(column + 1);
    sheet.rows[row][column] = cell;
}

void padRows(ReadSheet& sheet) {
    qsizetype width = 0;
    for (const auto& r : sheet.rows)
        width = std::max(width, r.size());
    for (auto& r : sheet.rows)
        r.resize(width);
}

// --- XLSX ---

QByteArray zipEntry(zip_t* archive, const char* name) {
    zip_stat_t stat;
    if (zip_stat(archive, name, 0, &stat) != 0)
        return {};
    zip_file_t* file = zip_fopen(archive, name, 0);
    if (!file)
        return {};
    QByteArray data(qsizetype(stat.size), '\0');
    const zip_int64_t read = zip_fread(file, data.data(), stat.size);
    zip_fclose(file);
    return read == zip_int64_t(stat.size) ? data : QByteArray();
}

// The format code of each cell style index.
QList<QString> styleFormats(const QByteArray& stylesXml) {
    QHash<int, QString> codes;
    QList<QString> formats;
    bool inCellXfs = false;
    QXmlStreamReader xml(stylesXml);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"numFmt")
            codes.insert(xml.attributes().value("numFmtId").toInt(),
                         xml.attributes().value("formatCode").toString());
        else if (xml.name() == u"cellXfs")
            inCellXfs = xml.isStartElement();
        else if (inCellXfs && xml.isStartElement() && xml.name() == u"xf")
            formats.append(codes.value(xml.attributes().value("numFmtId").toInt()));
    }
    return formats;
}

// A sheet text with its escapes decoded as the format's standard says: "_xHHHH_" is the character HHHH.
QString decodedText(const QString& text) {
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    qsizetype from = 0;
    for (auto it = escape.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        out += QStringView(text).sliced(from, match.capturedStart() - from);
        out += QChar(char16_t(match.captured(1).toUShort(nullptr, 16)));
        from = match.capturedEnd();
    }
    return out + text.sliced(from);
}

QList<QString> sharedStrings(const QByteArray& xmlData) {
    QList<QString> strings;
    QXmlStreamReader xml(xmlData);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"si")
            strings.append(QString());
        else if (xml.isStartElement() && xml.name() == u"t" && !strings.isEmpty())
            strings.back() += decodedText(xml.readElementText());
    }
    return strings;
}

QPair<int, int> cellPosition(QStringView ref) {
    int column = 0;
    int i = 0;
    for (; i < ref.size() && ref[i].isLetter(); ++i)
        column = column * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
    return {ref.sliced(i).toInt() - 1, column - 1};
}

ReadCell xlsxCell(QXmlStreamReader& xml, const QList<QString>& formats, const QList<QString>& strings) {
    const QString type = xml.attributes().value("t").toString();
    const int style = xml.attributes().value("s").toInt();
    ReadCell cell;
    QString value;
    while (xml.readNextStartElement()) {
        if (xml.name() == u"v")
            value = xml.readElementText();
        else if (xml.name() == u"is")
            value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        else
            xml.skipCurrentElement();
    }
    if (type == u"inlineStr" || type == u"str") {
        cell.kind = CellKind::Text;
        cell.text = decodedText(value);
    } else if (type == u"s") {
        cell.kind = CellKind::Text;
        cell.text = strings.value(value.toInt());
    } else if (type == u"b") {
        cell.kind = CellKind::Boolean;
        cell.number = value.toDouble();
    } else if (!value.isEmpty()) {
        cell.kind = CellKind::Number;
        cell.number = value.toDouble();
        cell.format = formats.value(style);
    }
    return cell;
}

ReadSheet xlsxSheet(const QByteArray& sheetXml, const QList<QString>& formats,
                    const QList<QString>& strings) {
    ReadSheet sheet;
    QXmlStreamReader xml(sheetXml);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != u"c")
            continue;
        const auto [row, column] = cellPosition(xml.attributes().value("r"));
        put(sheet, row, column, xlsxCell(xml, formats, strings));
    }
    padRows(sheet);
    return sheet;
}

// --- XML spreadsheet ---

ReadCell xmlCell(QXmlStreamReader& xml, const QHash<QString, QString>& styles) {
    ReadCell cell;
    const QString style = xml.attributes().value("ss:StyleID").toString();
    while (xml.readNextStartElement()) {
        if (xml.name() != u"Data") {
            xml.skipCurrentElement();
            continue;
        }
        const QString type = xml.attributes().value("ss:Type").toString();
        const QString value = xml.readElementText();
        cell.kind = type == u"Number"    ? CellKind::Number
                    : type == u"Boolean" ? CellKind::Boolean
                                         : CellKind::Text;
        cell.text = cell.kind == CellKind::Text ? value : QString();
        cell.number = cell.kind == CellKind::Text ? 0 : value.toDouble();
        cell.format = cell.kind == CellKind::Number ? styles.value(style) : QString();
    }
    return cell;
}

} // namespace

QList<ReadSheet> readXlsx(const QString& path, QString* error) {
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!archive) {
        fail(error, QStringLiteral("not a zip archive"));
        return {};
    }
    const QList<QString> formats = styleFormats(zipEntry(archive, "xl/styles.xml"));
    const QList<QString> strings = sharedStrings(zipEntry(archive, "xl/sharedStrings.xml"));
    QList<ReadSheet> sheets;
    for (int i = 1;; ++i) {
        const QByteArray xml = zipEntry(archive, QStringLiteral("xl/worksheets/sheet%1.xml").arg(i).toUtf8());
        if (xml.isEmpty())
            break;
        sheets.append(xlsxSheet(xml, formats, strings));
        sheets.back().name = QStringLiteral("Sheet%1").arg(i);
    }
    zip_close(archive);
    if (sheets.isEmpty())
        fail(error, QStringLiteral("no worksheet"));
    return sheets;
}

QList<ReadSheet> readXls(const QString& path, QString* error) {
    const void* handle = nullptr;
    if (freexl_open(QFile::encodeName(path).constData(), &handle) != FREEXL_OK) {
        freexl_close(handle);
        fail(error, QStringLiteral("FreeXL cannot open the file"));
        return {};
    }
    unsigned int count = 0;
    freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count);
    QList<ReadSheet> sheets;
    for (unsigned int s = 0; s < count; ++s) {
        const char* name = nullptr;
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_select_active_worksheet(handle, quint16(s)) != FREEXL_OK ||
            freexl_get_worksheet_name(handle, quint16(s), &name) != FREEXL_OK ||
            freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK) {
            fail(error, QStringLiteral("FreeXL cannot read sheet %1").arg(s));
            break;
        }
        ReadSheet sheet;
        sheet.name = QString::fromUtf8(name);
        for (unsigned int r = 0; r < rows; ++r) {
            sheet.rows.append(QList<ReadCell>(columns));
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue value;
                freexl_get_cell_value(handle, r, c, &value);
                ReadCell& cell = sheet.rows.back()[c];
                if (value.type == FREEXL_CELL_INT || value.type == FREEXL_CELL_DOUBLE) {
                    cell.kind = CellKind::Number;
                    cell.number =
                        value.type == FREEXL_CELL_INT ? value.value.int_value : value.value.double_value;
                } else if (value.type == FREEXL_CELL_TEXT || value.type == FREEXL_CELL_SST_TEXT) {
                    cell.kind = CellKind::Text;
                    cell.text = QString::fromUtf8(value.value.text_value);
                }
            }
        }
        sheets.append(sheet);
    }
    freexl_close(handle);
    return sheets;
}

QList<ReadSheet> readXmlSpreadsheet(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(error, QStringLiteral("cannot open the file"));
        return {};
    }
    QXmlStreamReader xml(&file);
    QHash<QString, QString> styles;
    QString styleId;
    QList<ReadSheet> sheets;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"Style")
            styleId = xml.attributes().value("ss:ID").toString();
        else if (xml.name() == u"NumberFormat")
            styles.insert(styleId, xml.attributes().value("ss:Format").toString());
        else if (xml.name() == u"Worksheet")
            sheets.append({xml.attributes().value("ss:Name").toString(), {}});
        else if (xml.name() == u"Row" && !sheets.isEmpty())
            sheets.back().rows.append(QList<ReadCell>());
        else if (xml.name() == u"Cell" && !sheets.isEmpty() && !sheets.back().rows.isEmpty())
            sheets.back().rows.back().append(xmlCell(xml, styles));
    }
    if (xml.hasError()) {
        fail(error, xml.errorString());
        return {};
    }
    for (auto& sheet : sheets)
        padRows(sheet);
    return sheets;
}

} // namespace kvxtest
