#include "platform/office/XlsxPartsCheck.h"

#include "platform/office/ZipLibrary.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <memory>

namespace office {

namespace {

const QString CutOff = QStringLiteral("工作簿未写完");

struct CheckedArchiveDiscard {
    void operator()(zip_t* archive) const { Zip().discard(archive); }
};

// The name of the root element from the part's first bytes: after the declaration, the first element.
QByteArray rootName(const QByteArray& head) {
    qsizetype at = head.startsWith("<?xml") ? head.indexOf("?>") : 0;
    at = at < 0 ? -1 : head.indexOf('<', at);
    if (at < 0)
        return {};
    qsizetype end = at + 1;
    while (end < head.size() && head[end] != ' ' && head[end] != '>' && head[end] != '/' &&
           head[end] != '\r' && head[end] != '\n')
        ++end;
    return head.mid(at + 1, end - at - 1);
}

// Reads the part through and tells whether it ends with its root's closing tag.
bool partIsWhole(zip_t* archive, zip_uint64_t index) {
    zip_file_t* file = Zip().fopen_index(archive, index, 0);
    if (!file)
        return false;
    QByteArray head, tail;
    QByteArray chunk(1 << 16, Qt::Uninitialized);
    bool readOk = true;
    for (;;) {
        const zip_int64_t n = Zip().fread(file, chunk.data(), zip_uint64_t(chunk.size()));
        if (n < 0)
            readOk = false;
        if (n <= 0)
            break;
        if (head.size() < 512)
            head += QByteArrayView(chunk.constData(), std::min<qsizetype>(n, 512));
        constexpr qsizetype Kept = 256;
        tail = n >= Kept ? QByteArray(chunk.constData() + n - Kept, Kept)
                         : (tail + QByteArray(chunk.constData(), qsizetype(n))).right(Kept);
    }
    readOk = Zip().fclose(file) == 0 && readOk;
    const QByteArray root = rootName(head);
    return readOk && !root.isEmpty() && tail.trimmed().endsWith("</" + root + '>');
}

} // namespace

QString checkWrittenWorkbook(const QString& path) {
    int error = 0;
    const std::unique_ptr<zip_t, CheckedArchiveDiscard> archive(
        Zip().open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error));
    if (!archive)
        return CutOff;
    const zip_int64_t count = Zip().get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        Zip().stat_init(&stat);
        if (Zip().stat_index(archive.get(), zip_uint64_t(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME))
            return CutOff;
        const QByteArray name(stat.name);
        if ((name.endsWith(".xml") || name.endsWith(".rels")) && !partIsWhole(archive.get(), zip_uint64_t(i)))
            return CutOff;
    }
    return {};
}

} // namespace office
