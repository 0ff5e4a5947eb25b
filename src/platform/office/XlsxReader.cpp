#include "platform/office/XlsxReader.h"

#include "platform/office/DateFormats.h"
#include "platform/office/SheetRows.h"
#include "platform/office/XmlProlog.h"
#include "platform/office/ZipLibrary.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include <memory>

namespace office {

namespace {

const QString BrokenFile = QStringLiteral("文件已损坏或不是有效的Excel工作簿");

struct ZipCloser {
    void operator()(zip_t* archive) const { Zip().discard(archive); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipCloser>;

struct SheetEntry {
    QString name;
    QString part;
};

// The parts of a workbook that every sheet read needs.
struct WorkbookParts {
    QList<SheetEntry> sheets;
    bool date1904 = false;
    QString sharedStringsPart;
    QString stylesPart;
};

class XlsxFile {
public:
    XlsxFile(const QString& path, const WorkbookLimits& limits)
        : m_limits(limits), m_budget(limits.maxMemoryBytes) {
        int error = 0;
        m_zip.reset(Zip().open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error));
    }
    bool isOpen() const { return m_zip != nullptr; }
    const WorkbookLimits& limits() const { return m_limits; }
    MemoryBudget& budget() { return m_budget; }

    // Reads one part whole, charging its unpacked size to the budget first: "" or the reason; a missing
    // part is an error only when required.
    QString read(const QString& part, QByteArray& bytes, bool required = true) {
        bytes.clear();
        const QByteArray name = part.toUtf8();
        const zip_int64_t index = Zip().name_locate(m_zip.get(), name.constData(), ZIP_FL_NOCASE);
        if (index < 0)
            return required ? BrokenFile : QString();
        zip_stat_t stat;
        Zip().stat_init(&stat);
        if (Zip().stat_index(m_zip.get(), static_cast<zip_uint64_t>(index), 0, &stat) != 0 ||
            !(stat.valid & ZIP_STAT_SIZE))
            return BrokenFile;
        const qint64 declared = qint64(std::min<zip_uint64_t>(stat.size, zip_uint64_t(1) << 62));
        if (declared > m_limits.maxPartBytes)
            return partTooLarge();
        if (!m_budget.charge(declared))
            return workbookMemoryRefusal(m_budget);
        zip_file_t* file = Zip().fopen_index(m_zip.get(), static_cast<zip_uint64_t>(index), 0);
        if (!file)
            return BrokenFile;
        bytes.reserve(declared);
        char chunk[65536];
        QString error;
        for (;;) {
            const zip_int64_t n = Zip().fread(file, chunk, sizeof chunk);
            if (n < 0) {
                error = BrokenFile;
                break;
            }
            if (n == 0)
                break;
            // An entry that unpacks to more than it declares is broken.
            if (bytes.size() + n > declared) {
                error = BrokenFile;
                break;
            }
            bytes.append(chunk, static_cast<qsizetype>(n));
        }
        // zip_fclose reports a CRC mismatch of a fully read entry.
        if (Zip().fclose(file) != 0 && error.isEmpty())
            error = BrokenFile;
        if (!error.isEmpty())
            bytes.clear();
        return error;
    }

private:
    QString partTooLarge() const {
        return QStringLiteral("工作簿的内容超出大小上限（%1MB）").arg(m_limits.maxPartBytes >> 20);
    }

    WorkbookLimits m_limits;
    MemoryBudget m_budget;
    ZipHandle m_zip;
};

// A part that does not read as XML is broken; one with a DOCTYPE says so.
QString xmlFailure(const QXmlStreamReader& xml) {
    if (!xml.hasError())
        return {};
    return xml.error() == QXmlStreamReader::CustomError
               ? BrokenFile + QStringLiteral("：") + xml.errorString()
               : BrokenFile;
}

bool isTrue(QStringView value) {
    return value == u"1" || value.compare(u"true", Qt::CaseInsensitive) == 0;
}

// A relationship target as a part name: relative to "xl/", or absolute from the package root.
QString partName(const QString& target) {
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    QString name = QStringLiteral("xl/") + target;
    while (name.contains(QStringLiteral("/../"))) {
        static const QRegularExpression up(QStringLiteral("[^/]+/\\.\\./"));
        name.replace(up, QString());
    }
    return name;
}

QString readParts(XlsxFile& file, WorkbookParts& parts) {
    QByteArray bytes;
    if (QString error = file.read(QStringLiteral("xl/_rels/workbook.xml.rels"), bytes); !error.isEmpty())
        return error;
    QHash<QString, QString> targets;
    QXmlStreamReader rels(bytes);
    readToRootElement(rels);
    while (!rels.atEnd()) {
        if (rels.readNext() == QXmlStreamReader::StartElement && rels.name() == u"Relationship") {
            const auto attributes = rels.attributes();
            const QString target = partName(attributes.value(QLatin1String("Target")).toString());
            const QStringView type = attributes.value(QLatin1String("Type"));
            targets.insert(attributes.value(QLatin1String("Id")).toString(), target);
            if (type.endsWith(u"/sharedStrings"))
                parts.sharedStringsPart = target;
            else if (type.endsWith(u"/styles"))
                parts.stylesPart = target;
        }
    }
    if (rels.hasError())
        return xmlFailure(rels);
    if (QString error = file.read(QStringLiteral("xl/workbook.xml"), bytes); !error.isEmpty())
        return error;
    QXmlStreamReader xml(bytes);
    readToRootElement(xml);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto attributes = xml.attributes();
        if (xml.name() == u"workbookPr") {
            parts.date1904 = isTrue(attributes.value(QLatin1String("date1904")));
        } else if (xml.name() == u"sheet") {
            QString id;
            for (const QXmlStreamAttribute& a : attributes)
                if (a.name() == u"id")
                    id = a.value().toString();
            const QString part = targets.value(id);
            if (!part.isEmpty())
                parts.sheets << SheetEntry{attributes.value(QLatin1String("name")).toString(), part};
        }
    }
    return xmlFailure(xml);
}

// The text of an <si> or <is> element: its <t> texts, phonetic runs left out, "_xHHHH_" escapes decoded.
QString readRichText(QXmlStreamReader& xml) {
    QString text;
    const QString end = xml.name().toString();
    int phonetic = 0;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() == u"rPh")
                ++phonetic;
            else if (xml.name() == u"t" && phonetic == 0)
                text += xml.readElementText();
        } else if (token == QXmlStreamReader::EndElement) {
            if (xml.name() == u"rPh")
                --phonetic;
            else if (xml.name() == end)
                break;
        }
    }
    if (!text.contains(QLatin1String("_x")))
        return text;
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString decoded;
    qsizetype from = 0;
    for (auto it = escape.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        decoded += QStringView(text).mid(from, match.capturedStart() - from);
        decoded += QChar(static_cast<char16_t>(match.captured(1).toUShort(nullptr, 16)));
        from = match.capturedEnd();
    }
    decoded += QStringView(text).mid(from);
    return decoded;
}

QString readSharedStrings(XlsxFile& file, const QString& part, QStringList& strings) {
    if (part.isEmpty())
        return {};
    QByteArray bytes;
    if (QString error = file.read(part, bytes, false); !error.isEmpty())
        return error;
    QXmlStreamReader xml(bytes);
    readToRootElement(xml);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"si")
            continue;
        strings << readRichText(xml);
        if (!file.budget().charge(2 * qint64(sizeof(QString)) + 2 * strings.last().size()))
            return workbookMemoryRefusal(file.budget());
    }
    return xmlFailure(xml);
}

QString readDateStyles(XlsxFile& file, const QString& part, QList<bool>& dateStyles) {
    if (part.isEmpty())
        return {};
    QByteArray bytes;
    if (QString error = file.read(part, bytes, false); !error.isEmpty())
        return error;
    QSet<int> customDates;
    QXmlStreamReader xml(bytes);
    readToRootElement(xml);
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const auto attributes = xml.attributes();
            if (xml.name() == u"numFmt") {
                if (isDateFormatCode(attributes.value(QLatin1String("formatCode")).toString()))
                    customDates.insert(attributes.value(QLatin1String("numFmtId")).toInt());
            } else if (xml.name() == u"cellXfs") {
                inCellXfs = true;
            } else if (xml.name() == u"xf" && inCellXfs) {
                const int id = attributes.value(QLatin1String("numFmtId")).toInt();
                dateStyles << (customDates.contains(id) || (id < 164 && isBuiltInDateFormat(id)));
            }
        } else if (token == QXmlStreamReader::EndElement && xml.name() == u"cellXfs") {
            inCellXfs = false;
        }
    }
    return xmlFailure(xml);
}

// "B12" → row 11, column 1 (0-based); false for anything else.
bool parseReference(QStringView reference, int& row, int& column) {
    qsizetype i = 0;
    int c = 0;
    while (i < reference.size() && reference[i].isLetter() && i < 3) {
        c = c * 26 + (reference[i].toUpper().unicode() - 'A' + 1);
        ++i;
    }
    bool ok = false;
    const int r = reference.mid(i).toInt(&ok);
    if (i == 0 || !ok || r < 1)
        return false;
    row = r - 1;
    column = c - 1;
    return true;
}

struct CellStyles {
    const QStringList& strings;
    const QList<bool>& dateStyles;
    bool date1904;
};

QString cellText(const QString& type, const QString& value, int style, const CellStyles& styles) {
    if (type == u"s") {
        bool ok = false;
        const int index = value.toInt(&ok);
        return ok && index >= 0 && index < styles.strings.size() ? styles.strings[index] : QString();
    }
    if (type == u"str" || type == u"inlineStr")
        return value;
    if (type == u"b") // a boolean cell without its value is empty
        return value.isEmpty() ? QString() : value == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    if (type == u"e")
        return {}; // an error value reads as an empty cell
    if (value.isEmpty())
        return {};
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        return value;
    if (style >= 0 && style < styles.dateStyles.size() && styles.dateStyles[style])
        return serialDateText(number, styles.date1904);
    return generalNumberText(number);
}

QString readCells(QXmlStreamReader& xml, const CellStyles& styles, SheetRows& rows) {
    int row = -1;
    int column = -1;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"row") {
            const int r = xml.attributes().value(QLatin1String("r")).toInt();
            row = r > 0 ? r - 1 : row + 1;
            column = -1;
            continue;
        }
        if (xml.name() != u"c")
            continue;
        const auto attributes = xml.attributes();
        int r = row;
        int c = column + 1;
        const QStringView reference = attributes.value(QLatin1String("r"));
        if (!reference.isEmpty() && !parseReference(reference, r, c))
            return BrokenFile;
        row = std::max(row, r);
        column = c;
        const QString type = attributes.value(QLatin1String("t")).toString();
        const int style =
            attributes.hasAttribute(QLatin1String("s")) ? attributes.value(QLatin1String("s")).toInt() : -1;
        QString value;
        while (!xml.atEnd()) {
            const auto token = xml.readNext();
            if (token == QXmlStreamReader::EndElement && xml.name() == u"c")
                break;
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == u"v")
                value = xml.readElementText();
            else if (xml.name() == u"is")
                value = readRichText(xml);
            else
                xml.skipCurrentElement();
        }
        if (QString error = rows.set(r, c, cellText(type, value, style, styles)); !error.isEmpty())
            return error;
    }
    return xmlFailure(xml);
}

QString openParts(const QString& path, const WorkbookLimits& limits, std::unique_ptr<XlsxFile>& file,
                  WorkbookParts& parts) {
    if (!Zip().loaded)
        return Zip().error;
    file = std::make_unique<XlsxFile>(path, limits);
    if (!file->isOpen())
        return BrokenFile;
    return readParts(*file, parts);
}

} // namespace

QString listXlsxSheets(const QString& path, QStringList& names, const WorkbookLimits& limits) {
    names.clear();
    std::unique_ptr<XlsxFile> file;
    WorkbookParts parts;
    if (QString error = openParts(path, limits, file, parts); !error.isEmpty())
        return error;
    for (const SheetEntry& sheet : parts.sheets)
        names << sheet.name;
    return {};
}

QString readXlsxSheet(const QString& path, const QString& sheet, SheetTable& table,
                      const WorkbookLimits& limits) {
    table = {};
    std::unique_ptr<XlsxFile> file;
    WorkbookParts parts;
    if (QString error = openParts(path, limits, file, parts); !error.isEmpty())
        return error;
    const auto entry = std::find_if(parts.sheets.begin(), parts.sheets.end(),
                                    [&](const SheetEntry& e) { return e.name == sheet; });
    if (entry == parts.sheets.end())
        return missingSheetRefusal(sheet);
    QStringList strings;
    QList<bool> dateStyles;
    if (QString error = readSharedStrings(*file, parts.sharedStringsPart, strings); !error.isEmpty())
        return error;
    if (QString error = readDateStyles(*file, parts.stylesPart, dateStyles); !error.isEmpty())
        return error;
    QByteArray bytes;
    if (QString error = file->read(entry->part, bytes); !error.isEmpty())
        return error;
    QXmlStreamReader xml(bytes);
    readToRootElement(xml);
    SheetRows rows(limits, file->budget(), bytes.size());
    if (QString error = readCells(xml, {strings, dateStyles, parts.date1904}, rows); !error.isEmpty())
        return error;
    bytes.clear();
    return rows.finish(table);
}

} // namespace office
