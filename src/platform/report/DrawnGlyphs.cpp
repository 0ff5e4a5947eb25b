#include "platform/report/DrawnGlyphs.h"

#include "platform/report/FontTables.h"

#include <QGlyphRun>
#include <QTextLayout>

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

quint32 FaceGlyphs::glyphOf(char32_t codePoint) const {
    const QList<quint32> glyphs = font.glyphIndexesForString(QString::fromUcs4(&codePoint, 1));
    return glyphs.isEmpty() ? 0 : glyphs.constFirst();
}

FaceGlyphs& DrawnGlyphs::faceOf(const QRawFont& font) {
    if (FaceGlyphs* known = m_byFont.value(font))
        return *known;
    auto [it, added] = m_faces.try_emplace(postscriptName(font));
    if (added) {
        it->second.font = font;
        it->second.order.append(0); // the missing-glyph box comes first in every subset
    }
    m_byFont.insert(font, &it->second);
    return it->second;
}

QSet<QString>& DrawnGlyphs::seenWith(const QFont& font) {
    if (!m_lastSeen || !(font == m_lastFont) || font.families() != m_lastFont.families()) {
        m_lastSeen = &m_seen[font.families().join(u',') + u'|' + font.toString()];
        m_lastFont = font;
    }
    return *m_lastSeen;
}

bool DrawnGlyphs::isPlainText(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(text[i], text[++i]);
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
// runs, the script of its first characters could follow the run before it and shape otherwise).
void DrawnGlyphs::learn(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    learn(text, line);
}

// The text laid out as `line`.
void DrawnGlyphs::learn(const QString& text, const QTextLine& line) {
    // Each glyph belongs to the character whose advance it starts in.
    struct Placed {
        qreal x;
        FaceGlyphs* face;
        quint32 glyph;
    };
    std::vector<Placed> placed;
    for (const QGlyphRun& run : line.glyphRuns()) {
        FaceGlyphs& face = faceOf(run.rawFont());
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype k = 0; k < glyphs.size() && k < positions.size(); ++k)
            placed.push_back({positions[k].x(), &face, glyphs[k]});
    }
    // Only a glyph not met before is learnt (and only it takes in the characters of a ligature).
    if (std::all_of(placed.begin(), placed.end(),
                    [](const Placed& p) { return p.glyph == 0 || p.face->texts.contains(p.glyph); }))
        return;
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed& a, const Placed& b) { return a.x < b.x; });

    constexpr qreal Slack = 0.01;
    size_t next = 0;
    Placed* last = nullptr; // the glyph of the previous character, when this text drew it first
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString chars = text.mid(i, n);
        const qreal end = line.cursorToX(int(i + n)) - Slack;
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
}

} // namespace report
