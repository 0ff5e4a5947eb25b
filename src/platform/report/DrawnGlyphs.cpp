#include "platform/report/DrawnGlyphs.h"

#include "platform/report/FontMemo.h"
#include "platform/report/FontTables.h"

#include <QGlyphRun>
#include <QTextLayout>

#include <algorithm>
#include <memory>

namespace report {

namespace {

// Characters that lay out as no glyph at all (line breaks, joiners).
bool drawsNoGlyph(char32_t codePoint) {
    const auto category = QChar::category(codePoint);
    return category == QChar::Other_Control || category == QChar::Other_Format;
}

QByteArray postscriptName(const QRawFont& font) {
    const QByteArray name = postscriptNameOf(font.fontTable("name"));
    return name.isEmpty() ? plainPostscriptName((font.familyName() + font.styleName()).toLatin1()) : name;
}

} // namespace

// How a run laid out: its glyphs from left to right, each with the name of its face, and where the advance of
// each of its characters ends (at the index the character starts at).
struct DrawnGlyphs::Shape {
    struct Glyph {
        qreal x;
        int face;
        quint32 index;
    };
    std::vector<QByteArray> faces;
    std::vector<Glyph> glyphs;
    std::vector<qreal> ends;
};

namespace {

using Shapes = FontMemo<std::shared_ptr<const DrawnGlyphs::Shape>>;

// The runs laid out by every export, by font: laying a run out is most of what learning its glyphs costs.
Shapes& shapeMemo() {
    static Shapes memo;
    return memo;
}

constexpr qreal Slack = 0.01; // how far a glyph may start before the advance of its character

} // namespace

quint32 FaceGlyphs::glyphOf(char32_t codePoint) const {
    const QList<quint32> glyphs = font.glyphIndexesForString(QString::fromUcs4(&codePoint, 1));
    return glyphs.isEmpty() ? 0 : glyphs.constFirst();
}

const QByteArray& DrawnGlyphs::faceOf(const QRawFont& font) {
    if (const QByteArray* known = m_byFont.value(font))
        return *known;
    auto [it, added] = m_faces.try_emplace(postscriptName(font));
    if (added) {
        it->second.font = font;
        it->second.order.append(0); // the missing-glyph box comes first in every subset
    }
    m_byFont.insert(font, &it->first);
    return it->first;
}

QSet<QString>& DrawnGlyphs::seenWith(const QFont& font) {
    if (!m_lastSeen || !(font == m_lastFont) || font.families() != m_lastFont.families()) {
        m_lastKey = font.families().join(u',') + u'|' + font.toString();
        m_lastSeen = &m_seen[m_lastKey];
        m_lastFont = font;
    }
    return *m_lastSeen;
}

bool DrawnGlyphs::isPlainText(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        if (c == u'\n' || c == u'\r' || c == u'\t')
            continue;
        const auto category = QChar::category(c);
        if (drawsNoGlyph(c) || category == QChar::Mark_NonSpacing ||
            category == QChar::Mark_SpacingCombining || category == QChar::Mark_Enclosing)
            return false;
        switch (QChar::direction(c)) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirAN:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirLRE:
        case QChar::DirLRO:
        case QChar::DirPDF:
        case QChar::DirRLI:
        case QChar::DirLRI:
        case QChar::DirFSI:
        case QChar::DirPDI:
            return false;
        default:
            break;
        }
    }
    return true;
}

void DrawnGlyphs::addDrawnText(const QString& text, const QFont& font, bool singleLine) {
    const auto plain = [](QChar c) { return c != u'\r' && c != u'\t' && c != u'\n' && c != QChar(0x9c); };
    if (std::all_of(text.begin(), text.end(), plain)) {
        add(text, font);
        return;
    }
    QString drawn = text.left(text.indexOf(QChar(0x9c)));
    for (QChar& c : drawn)
        if (c == u'\r' || c == u'\t' || (singleLine && c == u'\n'))
            c = u' ';
    for (const QStringView line : QStringView(drawn).split(u'\n'))
        add(line.toString(), font);
}

void DrawnGlyphs::add(const QString& text, const QFont& font) {
    if (text.isEmpty())
        return;
    QSet<QString>& seen = seenWith(font);
    const qsizetype known = seen.size();
    seen.insert(text);
    if (seen.size() == known)
        return;
    learn(text, font);
}

const FaceGlyphs* DrawnGlyphs::face(const QByteArray& postscriptName) const {
    const auto it = m_faces.find(plainPostscriptName(postscriptName));
    return it == m_faces.end() ? nullptr : &it->second;
}

// The run is laid out as a layout of its own, as the painter lays out each text it draws (laid out with other
// runs, the script of its first characters could follow the run before it and shape otherwise). A run laid
// out before with the font, by this export or an earlier one, is learnt from that layout.
void DrawnGlyphs::learn(const QString& text, const QFont& font) {
    const auto known = shapeMemo().find(m_lastKey, text);
    if (known && learn(text, **known))
        return;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    auto shape = std::make_shared<Shape>();
    for (const QGlyphRun& run : line.glyphRuns()) {
        const QByteArray& face = faceOf(run.rawFont());
        const auto named = std::find(shape->faces.begin(), shape->faces.end(), face);
        const int f = int(named - shape->faces.begin());
        if (named == shape->faces.end())
            shape->faces.push_back(face);
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype k = 0; k < glyphs.size() && k < positions.size(); ++k)
            shape->glyphs.push_back({positions[k].x(), f, glyphs[k]});
    }
    std::stable_sort(shape->glyphs.begin(), shape->glyphs.end(),
                     [](const Shape::Glyph& a, const Shape::Glyph& b) { return a.x < b.x; });
    shape->ends.resize(size_t(text.size()));
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        shape->ends[size_t(i)] = line.cursorToX(int(i + n)) - Slack;
        i += n;
    }
    learn(text, *shape);
    shapeMemo().insert(m_lastKey, text, std::move(shape));
}

// The text laid out as `shape`; false when a face of the shape is not known here yet.
bool DrawnGlyphs::learn(const QString& text, const Shape& shape) {
    std::vector<FaceGlyphs*> faces;
    for (const QByteArray& name : shape.faces) {
        const auto it = m_faces.find(name);
        if (it == m_faces.end())
            return false;
        faces.push_back(&it->second);
    }
    // Each glyph belongs to the character whose advance it starts in.
    struct Placed {
        qreal x;
        FaceGlyphs* face;
        quint32 glyph;
    };
    std::vector<Placed> placed;
    placed.reserve(shape.glyphs.size());
    for (const Shape::Glyph& g : shape.glyphs)
        placed.push_back({g.x, faces[size_t(g.face)], g.index});
    // Only a glyph not met before is learnt (and only it takes in the characters of a ligature).
    if (std::all_of(placed.begin(), placed.end(),
                    [](const Placed& p) { return p.glyph == 0 || p.face->texts.contains(p.glyph); }))
        return true;

    size_t next = 0;
    Placed* last = nullptr; // the glyph of the previous character, when this text drew it first
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString chars = text.mid(i, n);
        const qreal end = shape.ends[size_t(i)];
        i += n;
        if (drawsNoGlyph(chars.toUcs4().value(0))) {
            for (; next < placed.size() && placed[next].x < end; ++next) {
            }
            continue;
        }
        if (next >= placed.size() || placed[next].x >= end) {
            // No glyph of its own: drawn as one with the characters before it (a ligature).
            if (last)
                last->face->texts[last->glyph] += chars;
            continue;
        }
        last = nullptr;
        for (bool first = true; next < placed.size() && placed[next].x < end; ++next, first = false) {
            Placed& p = placed[next];
            if (p.glyph == 0 || p.face->texts.contains(p.glyph))
                continue;
            p.face->order.append(p.glyph);
            p.face->texts.insert(p.glyph, first ? chars : QString());
            if (first)
                last = &p;
        }
    }
    return true;
}

} // namespace report
