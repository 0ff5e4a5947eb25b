#include "platform/report/PdfObjects.h"

#include <QRegularExpression>

#include <QtEndian>
#include <cctype>

namespace report {

namespace {

qlonglong startXref(const QByteArray& pdf) {
    const qsizetype at = pdf.lastIndexOf("startxref");
    bool ok = false;
    const qlonglong offset = at < 0 ? -1 : pdf.mid(at + 9, 24).trimmed().split('\n').value(0).toLongLong(&ok);
    return ok ? offset : -1;
}

// Where each object starts, from the cross-reference table at `xref`.
QHash<int, qsizetype> readOffsets(const QByteArray& pdf, qlonglong xref) {
    QHash<int, qsizetype> offsets;
    if (xref < 0 || !pdf.mid(xref, 4).startsWith("xref"))
        return offsets;
    qsizetype at = pdf.indexOf('\n', xref) + 1;
    for (;;) {
        const qsizetype lineEnd = pdf.indexOf('\n', at);
        const QList<QByteArray> head = pdf.mid(at, lineEnd - at).trimmed().split(' ');
        bool firstOk = false, countOk = false;
        const int first = head.value(0).toInt(&firstOk);
        const int count = head.value(1).toInt(&countOk);
        if (lineEnd < 0 || head.size() != 2 || !firstOk || !countOk)
            return offsets;
        at = lineEnd + 1;
        for (int i = 0; i < count; ++i, at += 20) // each entry "oooooooooo ggggg n\r\n"
            if (pdf.mid(at + 17, 1) == "n")
                offsets.insert(first + i, pdf.mid(at, 10).toLongLong());
    }
}

qsizetype skipSpaces(QByteArrayView text, qsizetype at) {
    while (at < text.size() && std::isspace(uchar(text[at])))
        ++at;
    return at;
}

// The decimal number that starts at `at` (-1 when none does), and where it ends.
qlonglong digitsAt(QByteArrayView text, qsizetype at, qsizetype* end = nullptr) {
    qsizetype i = at;
    qlonglong n = 0;
    for (; i < text.size() && std::isdigit(uchar(text[i])) && i - at < 18; ++i)
        n = n * 10 + (text[i] - '0');
    if (end)
        *end = i;
    return i > at ? n : -1;
}

} // namespace

PdfObjects::PdfObjects(const QByteArray& pdf)
    : m_pdf(pdf), m_xref(startXref(pdf)), m_offsets(readOffsets(pdf, m_xref)) {}

QByteArrayView PdfObjects::body(int number) const {
    const qsizetype at = m_offsets.value(number, -1);
    const QByteArray head = QByteArray::number(number) + " 0 obj";
    const qsizetype end = at < 0 ? -1 : m_pdf.indexOf("endobj", at);
    if (end < 0 || !m_pdf.mid(at, head.size()).startsWith(head))
        return {};
    return QByteArrayView(m_pdf).sliced(at + head.size(), end - at - head.size());
}

QByteArray PdfObjects::dictionary(int number) const {
    const QByteArrayView text = body(number);
    const qsizetype stream = text.indexOf("stream");
    return (stream < 0 ? text : text.first(stream)).toByteArray();
}

int PdfObjects::reference(const QByteArray& dictionary, const char* key) {
    // The first place where the key is followed by "n 0 R", perhaps within a bracket.
    const QByteArrayView text(dictionary);
    for (qsizetype at = text.indexOf(key); at >= 0; at = text.indexOf(key, at + 1)) {
        qsizetype i = skipSpaces(text, at + qstrlen(key));
        if (i < text.size() && text[i] == '[')
            i = skipSpaces(text, i + 1);
        qsizetype end = i;
        const qlonglong n = digitsAt(text, i, &end);
        if (n >= 0 && text.sliced(end).startsWith(" 0 R"))
            return int(n);
    }
    return -1;
}

qlonglong PdfObjects::number(const QByteArray& dictionary, const char* key) const {
    const int referred = reference(dictionary, key);
    if (referred >= 0) {
        const QByteArrayView text = body(referred);
        return digitsAt(text, skipSpaces(text, 0));
    }
    // The first place where the key is followed by white space and a number.
    const QByteArrayView text(dictionary);
    for (qsizetype at = text.indexOf(key); at >= 0; at = text.indexOf(key, at + 1)) {
        const qsizetype from = at + qstrlen(key);
        const qsizetype i = skipSpaces(text, from);
        const qlonglong n = i > from ? digitsAt(text, i) : -1;
        if (n >= 0)
            return n;
    }
    return -1;
}

std::optional<QByteArray> PdfObjects::streamData(int number) const {
    const QByteArrayView text = body(number);
    qsizetype start = text.indexOf("stream");
    if (start < 0)
        return {};
    start += 6;
    start += text.sliced(start).startsWith("\r\n") ? 2 : 1;
    const QByteArray dict = text.first(start).toByteArray();
    const qlonglong length = this->number(dict, "/Length");
    if (length < 0 || start + length > text.size())
        return {};
    const QByteArray data = text.sliced(start, length).toByteArray();
    if (!dict.contains("/Filter"))
        return data;
    if (!dict.contains("/FlateDecode"))
        return {};
    // qUncompress takes the decoded size in front; it grows past a guess that is too small.
    const qlonglong decoded = std::max(this->number(dict, "/Length1"), length * 4);
    QByteArray sized(4, Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(std::min<qlonglong>(decoded, std::numeric_limits<qint32>::max())),
                          sized.data());
    QByteArray out = qUncompress(sized + data);
    if (out.isEmpty())
        return {};
    return out;
}

QByteArray PdfObjects::updateWithStreams(const QMap<int, QByteArray>& streams) const {
    const qsizetype trailer = m_pdf.lastIndexOf("trailer");
    const qsizetype startxref = m_pdf.lastIndexOf("startxref");
    QByteArray dict = m_pdf.mid(trailer + 7, startxref - trailer - 7).trimmed();
    if (streams.isEmpty() || trailer < 0 || startxref < trailer || m_xref < 0 || !dict.startsWith("<<") ||
        !dict.endsWith(">>"))
        return {};
    dict = QString::fromLatin1(dict).remove(QRegularExpression(QStringLiteral("/Prev\\s+\\d+"))).toLatin1();
    dict.chop(2);
    dict += "/Prev " + QByteArray::number(m_xref) + "\n>>";

    QByteArray out = m_pdf.endsWith('\n') ? QByteArray() : QByteArray("\n");
    const qsizetype base = m_pdf.size();
    QByteArray xref = "xref\n";
    for (auto it = streams.cbegin(); it != streams.cend(); ++it) {
        xref += QByteArray::number(it.key()) + " 1\n" +
                QByteArray::number(base + out.size()).rightJustified(10, '0') + " 00000 n \n";
        out += QByteArray::number(it.key()) + " 0 obj\n<< /Length " + QByteArray::number(it.value().size()) +
               " >>\nstream\n" + it.value() + "\nendstream\nendobj\n";
    }
    const qsizetype xrefAt = base + out.size();
    return out + xref + "trailer\n" + dict + "\nstartxref\n" + QByteArray::number(xrefAt) + "\n%%EOF\n";
}

} // namespace report
