#include "platform/office/XlsxNumberMends.h"

#include "platform/office/ZipLibrary.h"

#include <QFile>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>

namespace office {

namespace {

int significantDigits(const char* begin, const char* end) {
    int count = 0;
    bool leading = true;
    for (const char* p = begin; p != end && *p != 'e'; ++p) {
        if (*p < '0' || *p > '9' || (leading && *p == '0'))
            continue;
        leading = false;
        ++count;
    }
    return count;
}

QByteArray cellName(int row, int column) {
    QByteArray letters;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(char('A' + (c - 1) % 26));
    return letters + QByteArray::number(row + 1);
}

struct ZipDiscard {
    void operator()(zip_t* archive) const { Zip().discard(archive); }
};

QString readEntry(zip_t* archive, zip_int64_t index, QByteArray& bytes) {
    zip_stat_t stat;
    Zip().stat_init(&stat);
    if (Zip().stat_index(archive, zip_uint64_t(index), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        return QString::fromUtf8(Zip().strerror(archive));
    zip_file_t* file = Zip().fopen_index(archive, zip_uint64_t(index), 0);
    if (!file)
        return QString::fromUtf8(Zip().strerror(archive));
    bytes.resize(qsizetype(stat.size));
    const zip_int64_t read = Zip().fread(file, bytes.data(), stat.size);
    Zip().fclose(file);
    return read == zip_int64_t(stat.size) ? QString() : QStringLiteral("工作表无法读回");
}

} // namespace

void XlsxNumberMends::note(int sheet, int row, int column, double value) {
    // A value that is the nearest double to a decimal of at most 15 digits with at most 6 places reads
    // back from the library's 16 digits; most numbers of a list are such, and are told in a few steps.
    constexpr double Scale = 1e6;
    if (const double scaled = value * Scale; std::abs(scaled) < 1e15) {
        const double whole = double(static_cast<long long>(scaled + std::copysign(0.5, scaled)));
        if (whole / Scale == value)
            return;
    }
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    if (written.ec != std::errc() || significantDigits(text, written.ptr) <= 16)
        return;
    m_bySheet[sheet].append({row, column, QByteArray(text, written.ptr - text)});
}

QByteArray XlsxNumberMends::mended(const QByteArray& xml, QList<Mend> mends) {
    // The sheet holds its cells row by row, each row's from left to right.
    std::stable_sort(mends.begin(), mends.end(), [](const Mend& a, const Mend& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    QByteArray out;
    out.reserve(xml.size() + mends.size() * 2);
    qsizetype from = 0;
    for (qsizetype i = 0; i < mends.size(); ++i) {
        const Mend& m = mends[i];
        if (i + 1 < mends.size() && mends[i + 1].row == m.row && mends[i + 1].column == m.column)
            continue;
        const QByteArray start = "<c r=\"" + cellName(m.row, m.column) + '"';
        const qsizetype cell = xml.indexOf(start, from);
        const qsizetype value = cell < 0 ? -1 : xml.indexOf("<v>", cell);
        const qsizetype valueEnd = value < 0 ? -1 : xml.indexOf("</v>", value);
        const qsizetype cellEnd = cell < 0 ? -1 : xml.indexOf("</c>", cell);
        if (valueEnd < 0 || valueEnd > cellEnd)
            return {};
        out += QByteArrayView(xml).sliced(from, value + 3 - from);
        out += m.text;
        from = valueEnd;
    }
    out += QByteArrayView(xml).sliced(from);
    return out;
}

QString XlsxNumberMends::apply(const QString& workbookPath) const {
    int error = 0;
    std::unique_ptr<zip_t, ZipDiscard> archive(
        Zip().open(QFile::encodeName(workbookPath).constData(), 0, &error));
    if (!archive)
        return QStringLiteral("工作簿无法读回");
    // libzip reads the buffers when the archive is closed.
    QList<QByteArray> sheets;
    sheets.reserve(m_bySheet.size());
    for (auto it = m_bySheet.cbegin(); it != m_bySheet.cend(); ++it) {
        const QByteArray name = "xl/worksheets/sheet" + QByteArray::number(it.key() + 1) + ".xml";
        const zip_int64_t index = Zip().name_locate(archive.get(), name.constData(), 0);
        QByteArray xml;
        if (index < 0)
            return QStringLiteral("工作表无法读回");
        if (const QString failure = readEntry(archive.get(), index, xml); !failure.isEmpty())
            return failure;
        sheets.append(mended(xml, it.value()));
        if (sheets.last().isEmpty())
            return QStringLiteral("工作表的数字无法写入");
        zip_source_t* source = Zip().source_buffer(archive.get(), sheets.last().constData(),
                                                   zip_uint64_t(sheets.last().size()), 0);
        if (!source)
            return QString::fromUtf8(Zip().strerror(archive.get()));
        if (Zip().file_replace(archive.get(), zip_uint64_t(index), source, 0) != 0) {
            Zip().source_free(source);
            return QString::fromUtf8(Zip().strerror(archive.get()));
        }
    }
    if (Zip().close(archive.get()) != 0)
        return QString::fromUtf8(Zip().strerror(archive.get()));
    archive.release();
    return {};
}

} // namespace office
