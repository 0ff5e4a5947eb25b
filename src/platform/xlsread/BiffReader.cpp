#include "platform/xlsread/BiffReader.h"

#include "platform/office/BiffRecords.h"
#include "platform/office/DateFormats.h"
#include "platform/office/SheetRows.h"
#include "platform/xlsread/BiffDecryption.h"
#include "platform/xlsread/CodePages.h"
#include "platform/xlsread/EncryptedWorkbook.h"

#include <QHash>
#include <QList>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <memory>

namespace xlsread {

namespace biff = office::biff;

namespace {

constexpr quint16 Biff8 = 0x0600;
constexpr quint16 GlobalsPart = 0x0005;
constexpr quint16 WorksheetPart = 0x0010;
constexpr quint8 WorksheetKind = 0;
// The FORMULA record of Excel 4.0, which some writers still use in BIFF8 streams.
constexpr quint16 OldFormula = 0x0406;
// The records that may stand between a text formula and the STRING record of its result.
constexpr quint16 ArrayFormula = 0x0221;
constexpr quint16 SharedFormula = 0x04BC;
constexpr quint16 OldSharedFormula = 0x00BC;
constexpr quint16 TableFormula = 0x0236;
// The BOF records of Excel 2.x, 3.0 and 4.0.
constexpr quint16 OldBofs[] = {0x0009, 0x0209, 0x0409};

const QString Damaged = QStringLiteral("文件已损坏或不是有效的Excel工作簿（记录不完整）");

struct RecordView {
    quint16 type = 0;
    QByteArrayView data;
};

// The records of the stream from an offset on.
class Records {
public:
    Records(const QByteArray& stream, qsizetype at) : m_stream(stream), m_at(at) {}
    // False at the end of the stream or at a record that runs past it.
    bool next(RecordView& record) {
        if (m_at + 4 > m_stream.size())
            return false;
        const quint16 type = qFromLittleEndian<quint16>(m_stream.constData() + m_at);
        const quint16 length = qFromLittleEndian<quint16>(m_stream.constData() + m_at + 2);
        if (m_at + 4 + length > m_stream.size())
            return false;
        record.type = type;
        record.data = QByteArrayView(m_stream.constData() + m_at + 4, length);
        m_at += 4 + length;
        return true;
    }
    // The data of the CONTINUE records right after the current one.
    QList<QByteArrayView> continuations() {
        QList<QByteArrayView> parts;
        RecordView record;
        for (qsizetype back = m_at; next(record); back = m_at) {
            if (record.type != biff::Continue) {
                m_at = back;
                break;
            }
            parts << record.data;
        }
        return parts;
    }

private:
    const QByteArray& m_stream;
    qsizetype m_at;
};

// Data that goes on over CONTINUE records. The characters of a text carry a byte of their own at the
// start of each record they go on into: whether they are stored in one byte or two.
class Continued {
public:
    explicit Continued(QList<QByteArrayView> parts) : m_parts(std::move(parts)) {
        if (m_parts.isEmpty())
            m_parts << QByteArrayView();
    }

    // False once a read ran past the last record.
    bool ok() const { return m_ok; }
    bool atEnd() const { return m_part + 1 >= m_parts.size() && m_at >= m_parts[m_part].size(); }
    quint8 u8() { return ensure() ? quint8(m_parts[m_part][m_at++]) : 0; }
    quint16 u16() { return quint16(u8() | (u8() << 8)); }
    quint32 u32() { return quint32(u16()) | (quint32(u16()) << 16); }
    void skip(qint64 count) {
        while (count > 0 && ensure()) {
            const qint64 step = std::min<qint64>(count, m_parts[m_part].size() - m_at);
            m_at += step;
            count -= step;
        }
    }
    // `count` characters, of one byte each or of two (`wide`).
    QString chars(int count, bool wide) {
        QString text;
        text.reserve(count);
        while (count > 0 && m_ok) {
            if (m_at >= m_parts[m_part].size()) {
                if (!advance() || !ensure())
                    break;
                wide = quint8(m_parts[m_part][m_at++]) & 0x01;
                continue;
            }
            const QByteArrayView part = m_parts[m_part];
            const qsizetype fit = std::min<qsizetype>(count, (part.size() - m_at) / (wide ? 2 : 1));
            if (fit == 0) { // half a character at a record's end
                m_ok = false;
                break;
            }
            if (wide) {
                for (qsizetype i = 0; i < fit; ++i)
                    text += QChar(qFromLittleEndian<quint16>(part.data() + m_at + 2 * i));
            } else {
                text += QString::fromLatin1(part.data() + m_at, fit);
            }
            m_at += fit * (wide ? 2 : 1);
            count -= int(fit);
        }
        return text;
    }
    // `count` bytes of a BIFF5 text, in the workbook's code page.
    QByteArray bytes(int count) {
        QByteArray out;
        while (count > 0 && ensure()) {
            const qsizetype step = std::min<qsizetype>(count, m_parts[m_part].size() - m_at);
            out += m_parts[m_part].sliced(m_at, step);
            m_at += step;
            count -= int(step);
        }
        return out;
    }
    // A shared text (XLUnicodeRichExtendedString): its runs and phonetic data are skipped.
    QString richText() {
        const quint16 count = u16();
        const quint8 flags = u8();
        const quint16 runs = flags & 0x08 ? u16() : 0;
        const quint32 extra = flags & 0x04 ? u32() : 0;
        QString text = chars(count, flags & 0x01);
        skip(qint64(runs) * 4 + extra);
        return text;
    }
    // A text with a 16-bit count (XLUnicodeString) or an 8-bit one (ShortXLUnicodeString).
    QString text() {
        const quint16 count = u16();
        return chars(count, u8() & 0x01);
    }
    QString shortText() {
        const quint8 count = u8();
        return chars(count, u8() & 0x01);
    }

private:
    bool advance() {
        if (m_part + 1 >= m_parts.size()) {
            m_ok = false;
            return false;
        }
        ++m_part;
        m_at = 0;
        return true;
    }
    // A byte to read here or in the next records.
    bool ensure() {
        while (m_ok && m_at >= m_parts[m_part].size())
            advance();
        return m_ok;
    }

    QList<QByteArrayView> m_parts;
    qsizetype m_part = 0;
    qsizetype m_at = 0;
    bool m_ok = true;
};

quint16 u16(QByteArrayView data, qsizetype at) {
    return qFromLittleEndian<quint16>(data.data() + at);
}
quint32 u32(QByteArrayView data, qsizetype at) {
    return qFromLittleEndian<quint32>(data.data() + at);
}
double f64(QByteArrayView data, qsizetype at) {
    return qFromLittleEndian<double>(data.data() + at);
}

// An RK number: a 30-bit integer or the high bits of a double, divided by 100 when flagged.
double rkValue(quint32 rk) {
    double value = 0;
    if (rk & 0x02) {
        value = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFC) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return rk & 0x01 ? value / 100 : value;
}

// The texts of the version: BIFF8 keeps UTF-16 or Latin-1 characters, BIFF5 bytes of the code page.
struct Texts {
    bool biff8 = true;
    std::unique_ptr<CodePageDecoder> codePage = std::make_unique<CodePageDecoder>();

    // A text with a 16-bit count (XLUnicodeString in BIFF8).
    QString text(Continued& in) const {
        if (biff8)
            return in.text();
        const quint16 count = in.u16();
        return codePage->decode(in.bytes(count));
    }
    // A text with an 8-bit count (ShortXLUnicodeString in BIFF8).
    QString shortText(Continued& in) const {
        if (biff8)
            return in.shortText();
        const quint8 count = in.u8();
        return codePage->decode(in.bytes(count));
    }
};

struct Globals {
    struct Sheet {
        QString name;
        quint32 at;
    };
    Texts texts;
    QList<Sheet> sheets;
    QStringList strings;
    QList<bool> dateStyles; // by XF index
    bool date1904 = false;
};

QString readGlobals(const QByteArray& stream, Globals& globals) {
    Records records(stream, 0);
    RecordView record;
    QHash<int, bool> definedFormats; // by id: whether the file's format shows a date
    QList<int> styleFormats;
    // A BIFF5 name is read once the code page is known, which may come after it.
    QList<QByteArrayView> sheetNames;
    int sheetEntries = 0;
    while (records.next(record)) {
        const QByteArrayView d = record.data;
        switch (record.type) {
        case biff::Codepage:
            if (d.size() >= 2 && !globals.texts.biff8) {
                globals.texts.codePage = std::make_unique<CodePageDecoder>(u16(d, 0));
                if (!globals.texts.codePage->isValid())
                    return unknownCodePageRefusal(u16(d, 0));
            }
            break;
        case biff::DateMode:
            if (d.size() >= 2)
                globals.date1904 = u16(d, 0) == 1;
            break;
        case biff::Format:
            if (d.size() >= 2) {
                Continued text({d.sliced(2)});
                const QString code = globals.texts.biff8 ? text.text() : globals.texts.shortText(text);
                definedFormats.insert(u16(d, 0), office::isDateFormatCode(code));
            }
            break;
        case biff::Xf:
            if (d.size() >= 4)
                styleFormats << u16(d, 2);
            break;
        case biff::BoundSheet:
            if (++sheetEntries > office::MaxWorkbookSheets)
                return office::tooManySheetsRefusal();
            if (d.size() >= 8 && quint8(d[5]) == WorksheetKind) {
                sheetNames << d.sliced(6);
                globals.sheets.append({QString(), u32(d, 0)});
            }
            break;
        case biff::Sst: {
            if (d.size() < 8)
                return Damaged;
            QList<QByteArrayView> parts{d.sliced(8)};
            parts += records.continuations();
            Continued texts(parts);
            const quint32 unique = u32(d, 4);
            // Each text takes three bytes at least: a count beyond the stream is no count of texts.
            globals.strings.reserve(std::min<qsizetype>(unique, stream.size() / 3));
            // A count above the texts there are ends with the last of them; a text cut short is damage.
            for (quint32 i = 0; i < unique && texts.ok() && !texts.atEnd(); ++i)
                globals.strings << texts.richText();
            if (!texts.ok())
                return Damaged;
            break;
        }
        case biff::Eof:
            for (qsizetype i = 0; i < sheetNames.size(); ++i) {
                Continued name({sheetNames[i]});
                globals.sheets[i].name = globals.texts.shortText(name);
                if (!name.ok())
                    return Damaged;
            }
            for (int format : styleFormats)
                globals.dateStyles << office::isDateFormat(definedFormats, format);
            return {};
        default:
            break;
        }
    }
    return Damaged;
}

QString booleanText(char value) {
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

// The cells of a sheet, handed to the sink as texts.
class SheetCells {
public:
    SheetCells(const Globals& globals, const CellSink& sink) : m_globals(globals), m_sink(sink) {}

    // A number in the format of its XF: a date or time, or the general form.
    QString number(int row, int column, int style, double value) {
        const bool date = style < m_globals.dateStyles.size() && m_globals.dateStyles[style];
        return put(row, column,
                   date ? office::serialDateText(value, m_globals.date1904)
                        : office::generalNumberText(value));
    }
    QString put(int row, int column, const QString& text) {
        return text.isEmpty() ? QString() : m_sink(row, column, text);
    }

    // For the records that begin with row, column and XF.
    QString number(QByteArrayView cell, double value) {
        return number(u16(cell, 0), u16(cell, 2), u16(cell, 4), value);
    }
    QString put(QByteArrayView cell, const QString& text) { return put(u16(cell, 0), u16(cell, 2), text); }

private:
    const Globals& m_globals;
    const CellSink& m_sink;
};

// Whether the record may stand between a text formula and its STRING.
bool keepsStringPending(quint16 type) {
    return type == biff::String || type == biff::Continue || type == ArrayFormula || type == SharedFormula ||
           type == OldSharedFormula || type == TableFormula;
}

QString readSheet(const QByteArray& stream, const Globals& globals, quint32 at, const CellSink& sink) {
    Records records(stream, at);
    RecordView record;
    if (!records.next(record) || record.type != biff::Bof || record.data.size() < 4 ||
        u16(record.data, 2) != WorksheetPart)
        return Damaged;
    SheetCells cells(globals, sink);
    int nested = 0; // an embedded chart's own records
    bool stringPending = false;
    QByteArrayView pendingCell;
    while (records.next(record)) {
        const QByteArrayView d = record.data;
        QString stop;
        if (record.type == biff::Bof) {
            ++nested;
            continue;
        }
        if (record.type == biff::Eof) {
            if (nested-- == 0)
                return {};
            continue;
        }
        if (nested > 0)
            continue;
        // A STRING belongs to the text formula right before it, never to one further up.
        if (!keepsStringPending(record.type))
            stringPending = false;
        switch (record.type) {
        case biff::LabelSst:
            if (d.size() < 10)
                return Damaged;
            if (const quint32 index = u32(d, 6); index < quint32(globals.strings.size()))
                stop = cells.put(d, globals.strings[index]);
            else
                return Damaged; // a text that is not there
            break;
        case biff::Label:
        case biff::RString: {
            if (d.size() < 8)
                return Damaged;
            if (u16(d, 6) == 0) // an empty text, with or without its flags
                break;
            Continued text({d.sliced(6)});
            const QString value = globals.texts.text(text);
            if (!text.ok())
                return Damaged;
            stop = cells.put(d, value);
            break;
        }
        case biff::Number:
            if (d.size() < 14)
                return Damaged;
            stop = cells.number(d, f64(d, 6));
            break;
        case biff::Rk:
            if (d.size() < 10)
                return Damaged;
            stop = cells.number(d, rkValue(u32(d, 6)));
            break;
        case biff::MulRk: {
            if (d.size() < 6 || (d.size() - 6) % 6 != 0)
                return Damaged;
            const quint16 row = u16(d, 0);
            const quint16 first = u16(d, 2);
            const qsizetype count = (d.size() - 6) / 6;
            for (qsizetype i = 0; i < count && stop.isEmpty(); ++i)
                stop = cells.number(row, first + int(i), u16(d, 4 + i * 6), rkValue(u32(d, 6 + i * 6)));
            break;
        }
        case biff::BoolErr:
            if (d.size() < 8)
                return Damaged;
            if (d[7] == 0)
                stop = cells.put(d, booleanText(d[6]));
            break;
        case biff::Formula:
        case OldFormula: {
            if (d.size() < 16)
                return Damaged;
            if (u16(d, 12) != 0xFFFF) {
                stop = cells.number(d, f64(d, 6));
                break;
            }
            const quint8 kind = quint8(d[6]);
            if (kind == 0) { // the text follows in its own record
                stringPending = true;
                pendingCell = d;
            } else if (kind == 1) {
                stop = cells.put(d, booleanText(d[8]));
            }
            break;
        }
        case biff::String: {
            if (!stringPending)
                break;
            stringPending = false;
            if (d.size() >= 2 && u16(d, 0) == 0) // an empty text, with or without its flags
                break;
            QList<QByteArrayView> parts{d};
            parts += records.continuations();
            Continued text(parts);
            const QString value = globals.texts.text(text);
            if (!text.ok())
                return Damaged;
            stop = cells.put(pendingCell, value);
            break;
        }
        default:
            break;
        }
        if (!stop.isEmpty())
            return stop;
    }
    return Damaged;
}

// Decrypts the stream where its globals carry a FILEPASS record: "" when there is none or it was
// decrypted with Excel's default password, else the reason.
QString decryptGlobals(QByteArray& stream, bool biff8) {
    Records records(stream, 0);
    RecordView record;
    qsizetype end = 0;
    while (records.next(record) && record.type != biff::Eof) {
        end += 4 + record.data.size();
        if (record.type != biff::FilePass)
            continue;
        // Excel 5.0/95 only obfuscates (XOR), its FILEPASS without the kind of the later versions.
        const QByteArray filePass =
            biff8 ? record.data.toByteArray() : QByteArray(2, '\0') + record.data.toByteArray();
        switch (decryptBiffStream(stream, filePass, end, DefaultWorkbookPassword)) {
        case Decryption::Done:
            return {};
        case Decryption::Damaged:
            return Damaged;
        case Decryption::WrongPassword:
        case Decryption::Unsupported:
            return PasswordRefusal;
        }
    }
    return {};
}

} // namespace

bool isOldBiff(const QByteArray& bytes) {
    if (bytes.size() < 4)
        return false;
    const quint16 type = qFromLittleEndian<quint16>(bytes.constData());
    return std::find(std::begin(OldBofs), std::end(OldBofs), type) != std::end(OldBofs);
}

QString readBiffWorkbook(QByteArray stream, const QString& sheet, QStringList& names, const CellSink& cell) {
    names.clear();
    Records first(stream, 0);
    RecordView bof;
    if (!first.next(bof))
        return Damaged;
    if (isOldBiff(stream))
        return OldExcelRefusal;
    if (bof.type != biff::Bof || bof.data.size() < 4)
        return Damaged;
    if (u16(bof.data, 2) != GlobalsPart)
        return Damaged;
    Globals globals;
    globals.texts.biff8 = u16(bof.data, 0) >= Biff8;
    if (QString error = decryptGlobals(stream, globals.texts.biff8); !error.isEmpty())
        return error;
    if (QString error = readGlobals(stream, globals); !error.isEmpty())
        return error;
    for (const Globals::Sheet& s : globals.sheets)
        names << s.name;
    if (names.isEmpty())
        return Damaged;
    if (sheet.isEmpty())
        return {};
    const qsizetype index = names.indexOf(sheet);
    if (index < 0)
        return office::missingSheetRefusal(sheet);
    return readSheet(stream, globals, globals.sheets[index].at, cell);
}

} // namespace xlsread
