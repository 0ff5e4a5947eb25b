#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>

#include <optional>

namespace report {

// The objects of a PDF file as QPdfWriter writes it: one revision with one cross-reference table, objects
// numbered with generation 0, dictionaries written out in plain text. Reads objects by number and adds
// revised objects as an incremental update.
class PdfObjects {
public:
    explicit PdfObjects(const QByteArray& pdf);

    QList<int> numbers() const { return m_offsets.keys(); }
    // The object's text up to its stream or its end ("" when there is no such object).
    QByteArray dictionary(int number) const;
    // The decoded data of a stream object, unfiltered or /FlateDecode.
    std::optional<QByteArray> streamData(int number) const;
    // The number after `key` where the dictionary refers to another object ("/ToUnicode 16 0 R" gives 16).
    static int reference(const QByteArray& dictionary, const char* key);

    // What to append to the file to replace the objects by unfiltered streams of the given data: an
    // incremental update ("" when there is nothing to replace or the file's trailer cannot be read).
    QByteArray updateWithStreams(const QMap<int, QByteArray>& streams) const;

private:
    QByteArrayView body(int number) const;
    qlonglong number(const QByteArray& dictionary, const char* key) const; // direct or referred to

    const QByteArray& m_pdf;
    qlonglong m_xref = -1;
    QHash<int, qsizetype> m_offsets;
};

} // namespace report
