#pragma once

#include <QByteArray>
#include <QFont>
#include <QHash>
#include <QList>
#include <QRawFont>
#include <QSet>
#include <QString>
#include <QStringList>

#include <map>


namespace report {

// The glyphs of one font face that texts were drawn with, and the text each glyph stands for.
struct FaceGlyphs {
    QRawFont font;
    QList<quint32> order;          // in the order of their first drawing
    QHash<quint32, QString> texts; // the characters each glyph was first drawn for ("" for a mark)

    // The glyph the face's character map gives for the code point (0 when it has none).
    quint32 glyphOf(char32_t codePoint) const;
};

// Shapes drawn texts again to learn which glyph of which face stood for which characters, so that a file
// holding only glyphs can say what text they are. Faces are named by their PostScript names.
class DrawnGlyphs {
public:
    // The text as drawn in one left-to-right run with the font (a repeated run adds nothing).
    void add(const QString& text, const QFont& font);
    // A text as QPainter::drawText draws it with the font: tabs and carriage returns as spaces, line breaks
    // as spaces on a single line and else as the ends of runs, nothing after a length variant's mark.
    void addDrawnText(const QString& text, const QFont& font, bool singleLine);
    // True when addDrawnText learns the text as the runs a painter hands its device would: a text of
    // left-to-right characters only, none of them a mark or one that draws no glyph (a painter hands those,
    // and each change of direction, as runs of their own).
    static bool isPlainText(const QString& text);

    const FaceGlyphs* face(const QByteArray& postscriptName) const;

    struct Shape;

private:
    const QByteArray& faceOf(const QRawFont& font); // its name, the face added when new
    QSet<QString>& seenWith(const QFont& font);
    void learn(const QString& text, const QFont& font);
    bool learn(const QString& text, const Shape& shape);

    std::map<QByteArray, FaceGlyphs> m_faces;
    QHash<QRawFont, const QByteArray*> m_byFont;
    std::map<QString, QSet<QString>> m_seen; // the runs added, by font
    QFont m_lastFont;                        // the font of the last run and its runs
    QSet<QString>* m_lastSeen = nullptr;
    QString m_lastKey;
};

} // namespace report
