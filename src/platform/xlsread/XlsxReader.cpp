#include "platform/xlsread/XlsxReader.h"

#include "platform/office/DateFormats.h"
#include "platform/office/SheetRows.h"
#include "platform/office/XmlProlog.h"
#include "platform/office/XmlShape.h"
#include "platform/office/ZipLibrary.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <cmath>
#include <memory>

namespace xlsread {

using namespace office;

namespace {

const QString BrokenFile = QStringLiteral("文件已损坏或不是有效的Excel工作簿");
const QString NameTooLong = QStringLiteral("文件已损坏或不是有效的Excel工作簿（名称或路径超过%1个字符）");

// A part name, relationship id or target, or sheet name is a few dozen characters: ZIP caps a name at 65,535
// bytes, and no writer comes near this.
constexpr qsizetype MaxNameLength = 4096;
// How much of a part is unpacked before its XML's shape is first checked.
constexpr qsizetype ShapeCheckedFrom = 1 << 20;
// The relationships of one part: a workbook's name its sheets and a few parts more.
constexpr qsizetype MaxRelationships = 4 * MaxWorkbookSheets;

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

// A part name as the package's entries are looked up: "/" between folders (some writers store "\\"),
// no leading "/", without case.
QString entryKey(QString name) {
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (name.startsWith(QLatin1Char('/')))
        name.remove(0, 1);
    return name.toLower();
}

class XlsxFile {
public:
    XlsxFile(const QString& path, const WorkbookLimits& limits)
        : m_limits(limits), m_budget(limits.maxMemoryBytes) {
        int error = 0;
        m_zip.reset(Zip().open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error));
        indexEntries();
    }
    // A package held in memory (a decrypted one); the bytes must outlive the file.
    XlsxFile(const QByteArray& package, const WorkbookLimits& limits)
        : m_limits(limits), m_budget(limits.maxMemoryBytes) {
        zip_error_t error;
        Zip().error_init_with_code(&error, ZIP_ER_OK);
        zip_source_t* source =
            Zip().source_buffer_create(package.constData(), zip_uint64_t(package.size()), 0, &error);
        if (source) {
            m_zip.reset(Zip().open_from_source(source, ZIP_RDONLY, &error));
            if (!m_zip)
                Zip().source_free(source);
        }
        Zip().error_fini(&error);
        indexEntries();
    }
    bool isOpen() const { return m_zip != nullptr; }
    bool has(const QString& part) const { return m_entries.contains(entryKey(part)); }
    const WorkbookLimits& limits() const { return m_limits; }
    MemoryBudget& budget() { return m_budget; }

    // Reads one part whole, charging its unpacked size to the budget first: "" or the reason; a missing
    // part is an error only when required.
    QString read(const QString& part, QByteArray& bytes, bool required = true) {
        bytes.clear();
        const auto found = m_entries.constFind(entryKey(part));
        if (found == m_entries.cend())
            return required ? BrokenFile : QString();
        const zip_uint64_t index = *found;
        zip_stat_t stat;
        Zip().stat_init(&stat);
        if (Zip().stat_index(m_zip.get(), index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
            return BrokenFile;
        const qint64 declared = qint64(std::min<zip_uint64_t>(stat.size, zip_uint64_t(1) << 62));
        if (declared > m_limits.maxPartBytes)
            return partTooLarge();
        if (!m_budget.charge(declared))
            return workbookMemoryRefusal(m_budget);
        zip_file_t* file = Zip().fopen_index(m_zip.get(), index, 0);
        if (!file)
            return BrokenFile;
        bytes.reserve(declared);
        char chunk[65536];
        QString error;
        bool checkedStart = false;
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
            // A part made to nest or to carry attributes without end shows it in its first bytes: it is
            // refused there, not once it is unpacked whole.
            if (!checkedStart && bytes.size() >= ShapeCheckedFrom) {
                checkedStart = true;
                error = checkXmlShape(bytes);
                if (!error.isEmpty())
                    break;
            }
        }
        // zip_fclose reports a CRC mismatch of a fully read entry.
        if (Zip().fclose(file) != 0 && error.isEmpty())
            error = BrokenFile;
        if (error.isEmpty())
            error = checkXmlShape(bytes);
        if (!error.isEmpty())
            bytes.clear();
        return error;
    }

private:
    // The entries by their part name; the first of two that name the same part counts.
    void indexEntries() {
        if (!m_zip)
            return;
        const zip_int64_t count = Zip().get_num_entries(m_zip.get(), 0);
        for (zip_int64_t i = 0; i < count; ++i) {
            zip_stat_t stat;
            Zip().stat_init(&stat);
            if (Zip().stat_index(m_zip.get(), zip_uint64_t(i), 0, &stat) != 0 ||
                !(stat.valid & ZIP_STAT_NAME))
                continue;
            const QString key = entryKey(QString::fromUtf8(stat.name));
            if (!m_entries.contains(key))
                m_entries.insert(key, zip_uint64_t(i));
        }
    }

    QString partTooLarge() const {
        return QStringLiteral("工作簿的内容超出大小上限（%1MB）").arg(m_limits.maxPartBytes >> 20);
    }

    WorkbookLimits m_limits;
    MemoryBudget m_budget;
    ZipHandle m_zip;
    QHash<QString, zip_uint64_t> m_entries;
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

// A relationship target as a part name: relative to the folder of the part whose relationships name it,
// or absolute from the package root.
QString partName(const QString& folder, QString target) {
    target.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QStringList path = target.startsWith(QLatin1Char('/'))
                           ? QStringList()
                           : folder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& step : target.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (step == u"..") {
            if (!path.isEmpty())
                path.removeLast();
        } else if (step != u".") {
            path << step;
        }
    }
    return path.join(QLatin1Char('/'));
}

QString folderOf(const QString& part) {
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : part.left(slash);
}

// The relationships part of a part: "xl/workbook.xml" → "xl/_rels/workbook.xml.rels".
QString relationshipsOf(const QString& part) {
    const QString folder = folderOf(part);
    const QString name = part.mid(folder.isEmpty() ? 0 : folder.size() + 1);
    return (folder.isEmpty() ? QString() : folder + QLatin1Char('/')) + QStringLiteral("_rels/") + name +
           QStringLiteral(".rels");
}

// Transitional and Strict name their relationship types apart; the last step of a type is the same in both.
bool isRelationshipType(QStringView type, QStringView kind) {
    return type.endsWith(kind) && type.size() > kind.size() && type[type.size() - kind.size() - 1] == u'/';
}

// The main namespace of Transitional or Strict; a writer that declares none is read as well.
bool isMainNamespace(QStringView uri) {
    return uri.isEmpty() || uri == u"http://schemas.openxmlformats.org/spreadsheetml/2006/main" ||
           uri == u"http://purl.oclc.org/ooxml/spreadsheetml/main";
}

struct Relationship {
    QString type;
    QString part;
};

// The internal relationships of a part by their id; a missing relationships part has none.
QString readRelationships(XlsxFile& file, const QString& part, QHash<QString, Relationship>& relationships,
                          bool required) {
    QByteArray bytes;
    if (QString error = file.read(relationshipsOf(part), bytes, required); !error.isEmpty())
        return error;
    if (bytes.isEmpty() && !required)
        return {};
    const QString folder = folderOf(part);
    QXmlStreamReader rels(bytes);
    readToRootElement(rels);
    qsizetype count = 0;
    while (!rels.atEnd()) {
        if (rels.readNext() != QXmlStreamReader::StartElement || rels.name() != u"Relationship")
            continue;
        if (++count > MaxRelationships)
            return QStringLiteral("文件已损坏或不是有效的Excel工作簿（关系超过%1个）").arg(MaxRelationships);
        const auto attributes = rels.attributes();
        if (attributes.value(QLatin1String("TargetMode")) == u"External")
            continue;
        const QStringView id = attributes.value(QLatin1String("Id"));
        const QStringView target = attributes.value(QLatin1String("Target"));
        if (id.size() > MaxNameLength || target.size() > MaxNameLength)
            return NameTooLong.arg(MaxNameLength);
        relationships.insert(id.toString(), {attributes.value(QLatin1String("Type")).toString(),
                                             partName(folder, target.toString())});
    }
    return xmlFailure(rels);
}

// The workbook part, as the package's relationships name it; xl/workbook.xml where they name none.
QString workbookPart(XlsxFile& file, QString& part) {
    part = QStringLiteral("xl/workbook.xml");
    QHash<QString, Relationship> package;
    if (QString error = readRelationships(file, QString(), package, false); !error.isEmpty())
        return error;
    for (const Relationship& r : std::as_const(package))
        if (isRelationshipType(r.type, u"officeDocument"))
            part = r.part;
    return {};
}

QString readParts(XlsxFile& file, WorkbookParts& parts) {
    QString workbook;
    if (QString error = workbookPart(file, workbook); !error.isEmpty())
        return error;
    QHash<QString, Relationship> targets;
    if (QString error = readRelationships(file, workbook, targets, true); !error.isEmpty())
        return error;
    for (const Relationship& r : std::as_const(targets)) {
        if (isRelationshipType(r.type, u"sharedStrings"))
            parts.sharedStringsPart = r.part;
        else if (isRelationshipType(r.type, u"styles"))
            parts.stylesPart = r.part;
    }
    QByteArray bytes;
    if (QString error = file.read(workbook, bytes); !error.isEmpty())
        return error;
    QXmlStreamReader xml(bytes);
    readToRootElement(xml);
    // Only the workbook's own properties decide the date system: extensions (x15:workbookPr) carry others.
    int depth = 1;
    int sheetEntries = 0;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            --depth;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        ++depth;
        if (!isMainNamespace(xml.namespaceUri()))
            continue;
        const auto attributes = xml.attributes();
        if (xml.name() == u"workbookPr" && depth == 2) {
            parts.date1904 = isTrue(attributes.value(QLatin1String("date1904")));
        } else if (xml.name() == u"sheet" && depth == 3) {
            QString id;
            for (const QXmlStreamAttribute& a : attributes)
                if (a.name() == u"id")
                    id = a.value().toString();
            const QStringView name = attributes.value(QLatin1String("name"));
            if (name.size() > MaxNameLength)
                return NameTooLong.arg(MaxNameLength);
            // Chart, macro and dialog sheets hold no table to import; a sheet whose part is not in the
            // package is left out, as other readers leave it.
            const Relationship target = targets.value(id);
            if (++sheetEntries > MaxWorkbookSheets)
                return tooManySheetsRefusal();
            if (!isRelationshipType(target.type, u"worksheet") || target.part.isEmpty() ||
                !file.has(target.part))
                continue;
            parts.sheets << SheetEntry{name.toString(), target.part};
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
    if (QString error = file.read(part, bytes, false); !error.isEmpty() || bytes.isEmpty())
        return error; // a workbook without its shared texts has none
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
    if (QString error = file.read(part, bytes, false); !error.isEmpty() || bytes.isEmpty())
        return error; // without its styles every cell has the general format
    // The formats the file defines, by id, whether each shows a date: a file's own format decides also
    // under an id Excel has a built-in format for.
    QHash<int, bool> definedFormats;
    QXmlStreamReader xml(bytes);
    readToRootElement(xml);
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const auto attributes = xml.attributes();
            if (xml.name() == u"numFmt") {
                definedFormats.insert(
                    attributes.value(QLatin1String("numFmtId")).toInt(),
                    isDateFormatCode(attributes.value(QLatin1String("formatCode")).toString()));
            } else if (xml.name() == u"cellXfs") {
                inCellXfs = true;
            } else if (xml.name() == u"xf" && inCellXfs) {
                dateStyles << isDateFormat(definedFormats,
                                           attributes.value(QLatin1String("numFmtId")).toInt());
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

// A date cell's ISO 8601 value ("2009-03-01", "2009-03-01T08:30:00.5Z", "08:30:00") in the form of every
// other date the reader gives; a value that does not read as a date stays as it is.
QString isoDateText(const QString& value) {
    static const QRegularExpression iso(
        QStringLiteral("^(?:(\\d{4})-(\\d{2})-(\\d{2}))?(?:T?(\\d{2}):(\\d{2})(?::(\\d{2})(\\.\\d+)?)?)?(?:Z|"
                       "[+-]\\d{2}:?\\d{2})?$"));
    const auto match = iso.match(value.trimmed());
    if (!match.hasMatch() || (match.capturedLength(1) == 0 && match.capturedLength(4) == 0))
        return value;
    const QDate date =
        match.capturedLength(1) == 0
            ? QDate()
            : QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    qint64 seconds = 0;
    if (match.capturedLength(4) > 0) {
        const int hours = match.captured(4).toInt();
        const int minutes = match.captured(5).toInt();
        const int whole = match.captured(6).toInt();
        if (hours > 23 || minutes > 59 || whole > 59)
            return value;
        seconds = std::llround(hours * 3600 + minutes * 60 + whole + match.captured(7).toDouble());
    }
    if (match.capturedLength(1) > 0 && !date.isValid())
        return value;
    const QDateTime at =
        QDateTime(date.isValid() ? date : QDate(1899, 12, 30), QTime(0, 0), Qt::UTC).addSecs(seconds);
    const QString time = at.time().toString(QStringLiteral("hh:mm:ss"));
    if (!date.isValid())
        return at.date() == QDate(1899, 12, 30) ? time : at.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    const QString day = at.date().toString(QStringLiteral("yyyy-MM-dd"));
    return at.time() == QTime(0, 0) ? day : day + QLatin1Char(' ') + time;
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
    if (type == u"d")
        return isoDateText(value);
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

// The package is read from its file or, when `package` is given, from memory.
QString openParts(const QString& path, const QByteArray* package, const WorkbookLimits& limits,
                  std::unique_ptr<XlsxFile>& file, WorkbookParts& parts) {
    if (!Zip().loaded)
        return Zip().error;
    file = package ? std::make_unique<XlsxFile>(*package, limits) : std::make_unique<XlsxFile>(path, limits);
    if (!file->isOpen())
        return BrokenFile;
    return readParts(*file, parts);
}

QString listSheets(const QString& path, const QByteArray* package, QStringList& names,
                   const WorkbookLimits& limits) {
    names.clear();
    std::unique_ptr<XlsxFile> file;
    WorkbookParts parts;
    if (QString error = openParts(path, package, limits, file, parts); !error.isEmpty())
        return error;
    for (const SheetEntry& sheet : parts.sheets)
        names << sheet.name;
    return {};
}

QString readSheet(const QString& path, const QByteArray* package, const QString& sheet, SheetTable& table,
                  const WorkbookLimits& limits) {
    table = {};
    std::unique_ptr<XlsxFile> file;
    WorkbookParts parts;
    if (QString error = openParts(path, package, limits, file, parts); !error.isEmpty())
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

} // namespace

QString listXlsxSheets(const QString& path, QStringList& names, const WorkbookLimits& limits) {
    return listSheets(path, nullptr, names, limits);
}

QString readXlsxSheet(const QString& path, const QString& sheet, SheetTable& table,
                      const WorkbookLimits& limits) {
    return readSheet(path, nullptr, sheet, table, limits);
}

QString listXlsxPackageSheets(const QByteArray& package, QStringList& names, const WorkbookLimits& limits) {
    return listSheets(QString(), &package, names, limits);
}

QString readXlsxPackageSheet(const QByteArray& package, const QString& sheet, SheetTable& table,
                             const WorkbookLimits& limits) {
    return readSheet(QString(), &package, sheet, table, limits);
}

} // namespace xlsread
