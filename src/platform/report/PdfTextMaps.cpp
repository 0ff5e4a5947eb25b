#include "platform/report/PdfTextMaps.h"

#include "platform/report/FontTables.h"
#include "platform/report/PdfObjects.h"

#include <QRegularExpression>
#include <QSet>

namespace report {

namespace {

using TextMap = QMap<quint32, QString>; // character code (the subset's glyph number) -> text

QString fromHexUtf16(QByteArrayView hex) {
    const QByteArray bytes = QByteArray::fromHex(hex.toByteArray());
    QString text;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        text += QChar(char16_t((uchar(bytes[i]) << 8) | uchar(bytes[i + 1])));
    return text;
}

QByteArray toHexUtf16(const QString& text) {
    QByteArray hex;
    for (const QChar c : text)
        hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return hex;
}

// The hex strings and brackets of a CMap section, in order.
QList<QByteArray> cmapTokens(QByteArrayView section) {
    QList<QByteArray> tokens;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const char c = section[i];
        if (c == '[' || c == ']') {
            tokens.append(QByteArray(1, c));
        } else if (c == '<') {
            const qsizetype end = section.indexOf('>', i);
            if (end < 0)
                break;
            tokens.append(section.sliced(i + 1, end - i - 1).toByteArray());
            i = end;
        }
    }
    return tokens;
}

void readBfChars(const QList<QByteArray>& t, TextMap& map) {
    for (qsizetype i = 0; i + 1 < t.size(); i += 2)
        map.insert(t[i].toUInt(nullptr, 16), fromHexUtf16(t[i + 1]));
}

void readBfRanges(const QList<QByteArray>& t, TextMap& map) {
    for (qsizetype i = 0; i + 2 < t.size();) {
        const quint32 first = t[i].toUInt(nullptr, 16);
        const quint32 last = t[i + 1].toUInt(nullptr, 16);
        if (t[i + 2] == "[") {
            qsizetype k = i + 3;
            for (quint32 code = first; k < t.size() && t[k] != "]"; ++k, ++code)
                map.insert(code, fromHexUtf16(t[k]));
            i = k + 1;
            continue;
        }
        QString text = fromHexUtf16(t[i + 2]);
        for (quint32 code = first; code <= last && !text.isEmpty(); ++code) {
            map.insert(code, text);
            text.back() = QChar(char16_t(text.back().unicode() + 1));
        }
        i += 3;
    }
}

// Every bfchar and bfrange section of a ToUnicode CMap.
TextMap readCMap(QByteArrayView cmap) {
    TextMap map;
    for (const auto& [begin, end, read] : {std::tuple{"beginbfchar", "endbfchar", &readBfChars},
                                           std::tuple{"beginbfrange", "endbfrange", &readBfRanges}}) {
        for (qsizetype at = cmap.indexOf(begin); at >= 0; at = cmap.indexOf(begin, at)) {
            const qsizetype stop = cmap.indexOf(end, at);
            if (stop < 0)
                break;
            const qsizetype from = at + qstrlen(begin);
            read(cmapTokens(cmap.sliced(from, stop - from)), map);
            at = stop;
        }
    }
    return map;
}

QByteArray writeCMap(const TextMap& map) {
    QByteArray out = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                     "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                     "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                     "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    constexpr int PerSection = 100;
    for (auto it = map.cbegin(); it != map.cend();) {
        const auto n = std::min<qsizetype>(PerSection, std::distance(it, map.cend()));
        out += QByteArray::number(n) + " beginbfchar\n";
        for (qsizetype k = 0; k < n; ++k, ++it)
            out += '<' + QByteArray::number(it.key(), 16).rightJustified(4, '0').toUpper() + "> <" +
                   toHexUtf16(it.value()) + ">\n";
        out += "endbfchar\n";
    }
    return out + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

// The text for a glyph nothing was drawn for: the unified ideograph rather than the radical or the
// compatibility form that the font draws alike.
QString preferredText(const QString& text, const FaceGlyphs& face) {
    const QString plain = text.normalized(QString::NormalizationForm_KC);
    const QList<uint> ucs = plain.toUcs4();
    if (plain != text && ucs.size() == 1 && face.glyphOf(ucs[0]) == face.glyphOf(text.toUcs4().value(0)))
        return plain;
    return text;
}

// The map as drawn. The codes that Qt mapped name their glyph by a code point. The codes it left unmapped are
// the glyphs that no code point of the basic plane reaches (substituted by shaping, or of characters beyond
// the basic plane); a subset numbers its glyphs in the order they were first drawn, so they are the drawn
// glyphs not named otherwise, in that order, when their count agrees.
TextMap drawnMap(const TextMap& written, const FaceGlyphs& face, int glyphs) {
    TextMap map;
    QSet<quint32> named;
    for (auto it = written.cbegin(); it != written.cend(); ++it) {
        const char32_t codePoint = it.value().toUcs4().value(0);
        if (it.key() == 0 || codePoint == 0)
            continue;
        const quint32 glyph = face.glyphOf(codePoint);
        const QString drawn = face.texts.value(glyph);
        map.insert(it.key(), drawn.isEmpty() ? preferredText(it.value(), face) : drawn);
        named.insert(glyph);
    }
    QList<quint32> unmapped;
    for (quint32 code = 1; code < quint32(std::max(glyphs, 0)); ++code)
        if (!map.contains(code))
            unmapped.append(code);
    QList<quint32> unnamed;
    for (const quint32 glyph : face.order)
        if (glyph != 0 && !named.contains(glyph))
            unnamed.append(glyph);
    if (unmapped.size() == unnamed.size())
        for (qsizetype k = 0; k < unnamed.size(); ++k)
            if (!face.texts.value(unnamed[k]).isEmpty())
                map.insert(unmapped[k], face.texts.value(unnamed[k]));
    return map;
}

} // namespace

QByteArray drawnTextMapsUpdate(const QByteArray& pdf, const DrawnGlyphs& glyphs) {
    static const QRegularExpression baseFont(QStringLiteral("/BaseFont\\s*/([^\\s/<>\\[\\]()]+)"));
    const PdfObjects objects(pdf);
    QMap<int, QByteArray> maps;
    for (const int number : objects.numbers()) {
        const QByteArray font = objects.dictionary(number);
        if (!font.contains("/Subtype /Type0"))
            continue;
        const FaceGlyphs* face =
            glyphs.face(baseFont.match(QString::fromLatin1(font)).captured(1).toLatin1());
        const int toUnicode = PdfObjects::reference(font, "/ToUnicode");
        const auto written = objects.streamData(toUnicode);
        if (!face || !written)
            continue;
        const QByteArray descendant = objects.dictionary(PdfObjects::reference(font, "/DescendantFonts"));
        const QByteArray descriptor =
            objects.dictionary(PdfObjects::reference(descendant, "/FontDescriptor"));
        const auto file = objects.streamData(PdfObjects::reference(descriptor, "/FontFile2"));
        const TextMap before = readCMap(*written);
        const TextMap after = drawnMap(before, *face, file ? glyphCountOf(*file) : 0);
        if (after != before)
            maps.insert(toUnicode, writeCMap(after));
    }
    return objects.updateWithStreams(maps);
}

} // namespace report
