/*
 * Turns pages, bands and report objects into XML attributes and element text, and back. Static
 * tables pair an attribute name with a getter and a setter, and one table drives both directions,
 * so an entry added to it is written and read alike. Objects go through the common table first and
 * then through the table picked by their kind(). For reading, createObject() makes the object that
 * readAttributes() and setObjectText() then fill; for writing, elementName(), writeAttributes()
 * and objectText() supply the parts. Texts and decoded pictures are charged to a memory budget
 * that the caller passes in.
 */
#include "platform/report/TemplateSchema.h"

#include "platform/report/BarcodeObject.h"
#include "platform/report/CheckBoxObject.h"
#include "platform/report/LineObject.h"
#include "platform/report/PictureObject.h"
#include "platform/report/RichTextObject.h"
#include "platform/report/TextObject.h"

#include "platform/office/MemoryBudget.h"

#include <QBuffer>
#include <QImageReader>
#include <QXmlStreamWriter>

namespace report::schema {

namespace {

template <typename T> struct Attribute {
    const char* name;
    QString (*get)(const T&);
    void (*set)(T&, const QString&);
};

// Pairs an enum value with its spelling in the file. The first entry of a table is also its
// fallback in both directions, so moving that entry changes how unknown input is read.
template <typename E> struct EnumName {
    E value;
    const char* name;
};

// A value that the table does not list is written under the first entry's name, so a new enum
// value needs an entry or it comes back as a different one.
template <typename E, size_t N> QString enumText(const EnumName<E> (&names)[N], E value) {
    for (const auto& n : names)
        if (n.value == value)
            return QLatin1String(n.name);
    return QLatin1String(names[0].name);
}

// Case does not matter, so "LANDSCAPE" reads as Landscape, while an unknown word gives the first
// entry: the orientation "sideways" becomes Portrait.
template <typename E, size_t N> E enumValue(const EnumName<E> (&names)[N], const QString& text) {
    for (const auto& n : names)
        if (text.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0)
            return n.value;
    return names[0].value;
}

QString num(double v) {
    return QString::number(v, 'g', 10);
}
QString flag(bool v) {
    return v ? QStringLiteral("1") : QStringLiteral("0");
}
// Accepts 1 and, in any case, true; other text, "yes" included, reads as false.
bool toFlag(const QString& v) {
    return v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}
// An opaque colour is written as #rrggbb and one with alpha below 255 as #aarrggbb, so
// half-transparent red becomes #80ff0000. An invalid colour gives empty text, from which QColor
// makes an invalid colour again, so the absence of a colour survives a round trip.
QString color(const QColor& c) {
    return c.isValid() ? c.name(c.alpha() < 255 ? QColor::HexArgb : QColor::HexRgb) : QString();
}

// MasterData stands first and is therefore what an unknown type word turns into. A band without
// the attribute is a different case: it keeps the type it was built with.
const EnumName<BandType> BandTypes[] = {
    {BandType::MasterData, "MasterData"},   {BandType::ReportTitle, "ReportTitle"},
    {BandType::PageHeader, "PageHeader"},   {BandType::GroupHeader, "GroupHeader"},
    {BandType::GroupFooter, "GroupFooter"}, {BandType::PageFooter, "PageFooter"},
    {BandType::Summary, "Summary"},
};
const EnumName<QPageLayout::Orientation> Orientations[] = {{QPageLayout::Portrait, "portrait"},
                                                           {QPageLayout::Landscape, "landscape"}};
const EnumName<StretchMode> StretchModes[] = {
    {StretchMode::None, "none"}, {StretchMode::Actual, "actual"}, {StretchMode::Max, "max"}};
const EnumName<DisplayFormat::Kind> FormatKinds[] = {{DisplayFormat::Kind::None, ""},
                                                     {DisplayFormat::Kind::Number, "number"},
                                                     {DisplayFormat::Kind::Date, "date"}};
const EnumName<CheckBoxObject::Mark> Marks[] = {{CheckBoxObject::Mark::Check, "check"},
                                                {CheckBoxObject::Mark::Cross, "cross"}};
// The values are alignment flags, so a lookup must be given the horizontal bits alone. With
// vertical bits still set no entry would match, and the alignment would be written as left.
const EnumName<Qt::Alignment> HAligns[] = {{Qt::AlignLeft, "left"},
                                           {Qt::AlignHCenter, "center"},
                                           {Qt::AlignRight, "right"},
                                           {Qt::AlignJustify, "justify"}};
const EnumName<Qt::Alignment> VAligns[] = {
    {Qt::AlignTop, "top"}, {Qt::AlignVCenter, "center"}, {Qt::AlignBottom, "bottom"}};
// These names serve elementName() and, through it, createObject(). A kind left out here would be
// written as Text, the first entry.
const EnumName<ObjectKind> Elements[] = {
    {ObjectKind::Text, "Text"},       {ObjectKind::Line, "Line"},         {ObjectKind::Picture, "Picture"},
    {ObjectKind::Barcode, "Barcode"}, {ObjectKind::RichText, "RichText"}, {ObjectKind::CheckBox, "CheckBox"}};

const struct {
    int side;
    char letter;
} FrameSides[] = {{Frame::Left, 'l'}, {Frame::Top, 't'}, {Frame::Right, 'r'}, {Frame::Bottom, 'b'}};

// Letters come out in table order whatever the bits' order: Right | Left gives "lr", and no sides
// give empty text.
QString frameText(int sides) {
    QString out;
    for (const auto& s : FrameSides)
        if (sides & s.side)
            out += QLatin1Char(s.letter);
    return out;
}

// Searches for each letter anywhere in the text, so order, case and repeats do not matter and
// other characters are ignored: "RLr" gives Left | Right.
int frameSides(const QString& text) {
    int sides = 0;
    for (const auto& s : FrameSides)
        if (text.contains(QLatin1Char(s.letter), Qt::CaseInsensitive))
            sides |= s.side;
    return sides;
}

// Paper size and margins are set one component at a time, so a page element that names only
// marginLeft keeps the other three margins it already had.
const Attribute<ReportPage> PageAttributes[] = {
    {"name", [](const ReportPage& p) { return p.name; }, [](ReportPage& p, const QString& v) { p.name = v; }},
    {"paperWidth", [](const ReportPage& p) { return num(p.paperSize.width()); },
     [](ReportPage& p, const QString& v) { p.paperSize.setWidth(v.toDouble()); }},
    {"paperHeight", [](const ReportPage& p) { return num(p.paperSize.height()); },
     [](ReportPage& p, const QString& v) { p.paperSize.setHeight(v.toDouble()); }},
    {"orientation", [](const ReportPage& p) { return enumText(Orientations, p.orientation); },
     [](ReportPage& p, const QString& v) { p.orientation = enumValue(Orientations, v); }},
    {"marginLeft", [](const ReportPage& p) { return num(p.margins.left()); },
     [](ReportPage& p, const QString& v) { p.margins.setLeft(v.toDouble()); }},
    {"marginTop", [](const ReportPage& p) { return num(p.margins.top()); },
     [](ReportPage& p, const QString& v) { p.margins.setTop(v.toDouble()); }},
    {"marginRight", [](const ReportPage& p) { return num(p.margins.right()); },
     [](ReportPage& p, const QString& v) { p.margins.setRight(v.toDouble()); }},
    {"marginBottom", [](const ReportPage& p) { return num(p.margins.bottom()); },
     [](ReportPage& p, const QString& v) { p.margins.setBottom(v.toDouble()); }},
};

const Attribute<Band> BandAttributes[] = {
    {"type", [](const Band& b) { return enumText(BandTypes, b.type); },
     [](Band& b, const QString& v) { b.type = enumValue(BandTypes, v); }},
    {"name", [](const Band& b) { return b.name; }, [](Band& b, const QString& v) { b.name = v; }},
    {"height", [](const Band& b) { return num(b.height); },
     [](Band& b, const QString& v) { b.height = v.toDouble(); }},
    {"stretch", [](const Band& b) { return flag(b.stretch); },
     [](Band& b, const QString& v) { b.stretch = toFlag(v); }},
    {"keepTogether", [](const Band& b) { return flag(b.keepTogether); },
     [](Band& b, const QString& v) { b.keepTogether = toFlag(v); }},
    {"startNewPage", [](const Band& b) { return flag(b.startNewPage); },
     [](Band& b, const QString& v) { b.startNewPage = toFlag(v); }},
    {"dataSet", [](const Band& b) { return b.dataSet; }, [](Band& b, const QString& v) { b.dataSet = v; }},
    {"condition", [](const Band& b) { return b.condition; },
     [](Band& b, const QString& v) { b.condition = v; }},
};

// Written ahead of the table of the object's kind, onto the same element. XML forbids repeating an
// attribute within an element, so a name used here must not appear in a kind's table. Setting x
// and y moves the rectangle without resizing it, while width and height resize it from its top
// left corner, so the four give the same result in any order.
const Attribute<ReportObject> CommonAttributes[] = {
    {"name", [](const ReportObject& o) { return o.name; },
     [](ReportObject& o, const QString& v) { o.name = v; }},
    {"x", [](const ReportObject& o) { return num(o.rect.x()); },
     [](ReportObject& o, const QString& v) { o.rect.moveLeft(v.toDouble()); }},
    {"y", [](const ReportObject& o) { return num(o.rect.y()); },
     [](ReportObject& o, const QString& v) { o.rect.moveTop(v.toDouble()); }},
    {"width", [](const ReportObject& o) { return num(o.rect.width()); },
     [](ReportObject& o, const QString& v) { o.rect.setWidth(v.toDouble()); }},
    {"height", [](const ReportObject& o) { return num(o.rect.height()); },
     [](ReportObject& o, const QString& v) { o.rect.setHeight(v.toDouble()); }},
    {"visible", [](const ReportObject& o) { return flag(o.visible); },
     [](ReportObject& o, const QString& v) { o.visible = toFlag(v); }},
    {"frame", [](const ReportObject& o) { return frameText(o.frame.sides); },
     [](ReportObject& o, const QString& v) { o.frame.sides = frameSides(v); }},
    {"frameWidth", [](const ReportObject& o) { return num(o.frame.width); },
     [](ReportObject& o, const QString& v) { o.frame.width = v.toDouble(); }},
    {"frameColor", [](const ReportObject& o) { return color(o.frame.color); },
     [](ReportObject& o, const QString& v) { o.frame.color = QColor(v); }},
    {"fill", [](const ReportObject& o) { return color(o.fill); },
     [](ReportObject& o, const QString& v) { o.fill = QColor(v); }},
};

const Attribute<TextObject> TextAttributes[] = {
    {"font", [](const TextObject& o) { return o.font.family; },
     [](TextObject& o, const QString& v) { o.font.family = v; }},
    {"fontSize", [](const TextObject& o) { return num(o.font.size); },
     [](TextObject& o, const QString& v) { o.font.size = v.toDouble(); }},
    {"bold", [](const TextObject& o) { return flag(o.font.bold); },
     [](TextObject& o, const QString& v) { o.font.bold = toFlag(v); }},
    {"italic", [](const TextObject& o) { return flag(o.font.italic); },
     [](TextObject& o, const QString& v) { o.font.italic = toFlag(v); }},
    {"underline", [](const TextObject& o) { return flag(o.font.underline); },
     [](TextObject& o, const QString& v) { o.font.underline = toFlag(v); }},
    {"color", [](const TextObject& o) { return color(o.font.color); },
     [](TextObject& o, const QString& v) { o.font.color = QColor(v); }},
    {"halign", [](const TextObject& o) { return enumText(HAligns, o.alignment & Qt::AlignHorizontal_Mask); },
     [](TextObject& o, const QString& v) {
         // Only the horizontal bits are replaced: "right" applied to AlignLeft | AlignTop gives
         // AlignRight | AlignTop. Without the mask the vertical alignment would be lost.
         o.alignment = enumValue(HAligns, v) | (o.alignment & Qt::AlignVertical_Mask);
     }},
    {"valign", [](const TextObject& o) { return enumText(VAligns, o.alignment & Qt::AlignVertical_Mask); },
     [](TextObject& o, const QString& v) {
         // The mirror of halign, so the two attributes can be applied in either order.
         o.alignment = enumValue(VAligns, v) | (o.alignment & Qt::AlignHorizontal_Mask);
     }},
    {"wordWrap", [](const TextObject& o) { return flag(o.wordWrap); },
     [](TextObject& o, const QString& v) { o.wordWrap = toFlag(v); }},
    {"stretch", [](const TextObject& o) { return enumText(StretchModes, o.stretch); },
     [](TextObject& o, const QString& v) { o.stretch = enumValue(StretchModes, v); }},
    {"format", [](const TextObject& o) { return enumText(FormatKinds, o.format.kind); },
     [](TextObject& o, const QString& v) { o.format.kind = enumValue(FormatKinds, v); }},
    {"pattern", [](const TextObject& o) { return o.format.pattern; },
     [](TextObject& o, const QString& v) { o.format.pattern = v; }},
};

const Attribute<LineObject> LineAttributes[] = {
    {"lineWidth", [](const LineObject& o) { return num(o.lineWidth); },
     [](LineObject& o, const QString& v) { o.lineWidth = v.toDouble(); }},
    {"color", [](const LineObject& o) { return color(o.color); },
     [](LineObject& o, const QString& v) { o.color = QColor(v); }},
};

const Attribute<PictureObject> PictureAttributes[] = {
    {"keepAspectRatio", [](const PictureObject& o) { return flag(o.keepAspectRatio); },
     [](PictureObject& o, const QString& v) { o.keepAspectRatio = toFlag(v); }},
};

const Attribute<BarcodeObject> BarcodeAttributes[] = {
    {"symbology", [](const BarcodeObject& o) { return o.symbology; },
     [](BarcodeObject& o, const QString& v) { o.symbology = v; }},
    {"showText", [](const BarcodeObject& o) { return flag(o.showText); },
     [](BarcodeObject& o, const QString& v) { o.showText = toFlag(v); }},
};

const Attribute<CheckBoxObject> CheckBoxAttributes[] = {
    {"mark", [](const CheckBoxObject& o) { return enumText(Marks, o.mark); },
     [](CheckBoxObject& o, const QString& v) { o.mark = enumValue(Marks, v); }},
    {"color", [](const CheckBoxObject& o) { return color(o.color); },
     [](CheckBoxObject& o, const QString& v) { o.color = QColor(v); }},
};

// Writes the table in its own order and includes values that equal the defaults, so a saved file
// keeps its meaning if a default changes later.
template <typename T, size_t N>
void write(QXmlStreamWriter& xml, const Attribute<T> (&attrs)[N], const T& o) {
    for (const auto& a : attrs)
        xml.writeAttribute(QLatin1String(a.name), a.get(o));
}

// Goes by the table and not by the input: attributes without an entry are ignored, and an entry
// missing from the input leaves the field as it was. An attribute that is present but empty is
// still set, so an empty height becomes 0.
template <typename T, size_t N>
void read(const QXmlStreamAttributes& in, const Attribute<T> (&attrs)[N], T& o) {
    for (const auto& a : attrs)
        if (in.hasAttribute(QLatin1String(a.name)))
            a.set(o, in.value(QLatin1String(a.name)).toString());
}

// Casts down without a run-time check and keeps constness, so withKindAttributes() can serve both
// writing and reading. T must be the type that belongs to the object's kind().
template <typename T, typename O> auto& as(O& o) {
    if constexpr (std::is_const_v<O>)
        return static_cast<const T&>(o);
    else
        return static_cast<T&>(o);
}

// Applies `f` to the attribute table of the object's own kind and the object as that kind.
template <typename O, typename F> void withKindAttributes(O& o, F&& f) {
    // The tables differ in type, so `f` has to be a generic callable. A new kind needs a case
    // here, or only its common attributes are written and read.
    switch (o.kind()) {
    case ObjectKind::Text:
        f(TextAttributes, as<TextObject>(o));
        break;
    case ObjectKind::Line:
        f(LineAttributes, as<LineObject>(o));
        break;
    case ObjectKind::Picture:
        f(PictureAttributes, as<PictureObject>(o));
        break;
    case ObjectKind::Barcode:
        f(BarcodeAttributes, as<BarcodeObject>(o));
        break;
    case ObjectKind::CheckBox:
        f(CheckBoxAttributes, as<CheckBoxObject>(o));
        break;
    // Rich text has no attribute table of its own; it gets by with the common attributes and its
    // content text.
    case ObjectKind::RichText:
        break;
    }
}

// Gives the constructors one common signature, so that their addresses fit into the table below.
template <typename T> std::unique_ptr<ReportObject> make() {
    return std::make_unique<T>();
}

// A new kind needs a row here as well as in Elements; without it createObject() returns null for
// that element.
const struct {
    ObjectKind kind;
    std::unique_ptr<ReportObject> (*make)();
} Makers[] = {{ObjectKind::Text, make<TextObject>},         {ObjectKind::Line, make<LineObject>},
              {ObjectKind::Picture, make<PictureObject>},   {ObjectKind::Barcode, make<BarcodeObject>},
              {ObjectKind::RichText, make<RichTextObject>}, {ObjectKind::CheckBox, make<CheckBoxObject>}};

} // namespace

void writeAttributes(QXmlStreamWriter& xml, const ReportPage& page) {
    write(xml, PageAttributes, page);
}
void writeAttributes(QXmlStreamWriter& xml, const Band& band) {
    write(xml, BandAttributes, band);
}
void writeAttributes(QXmlStreamWriter& xml, const ReportObject& object) {
    write(xml, CommonAttributes, object);
    // Table and object arrive with matching types, which write() needs in order to deduce a single
    // T from both.
    withKindAttributes(object, [&](const auto& attrs, const auto& typed) { write(xml, attrs, typed); });
}

void readAttributes(const QXmlStreamAttributes& attrs, ReportPage& page) {
    read(attrs, PageAttributes, page);
}
void readAttributes(const QXmlStreamAttributes& attrs, Band& band) {
    read(attrs, BandAttributes, band);
}
void readAttributes(const QXmlStreamAttributes& attrs, ReportObject& object) {
    read(attrs, CommonAttributes, object);
    withKindAttributes(object, [&](const auto& table, auto& typed) { read(attrs, table, typed); });
}

QString elementName(ObjectKind kind) {
    return enumText(Elements, kind);
}

// Compares with the names that elementName() gives, so an object is found under the name it is
// written with. Unlike the enum words in attributes, the match is case-sensitive: "text" gives
// null.
std::unique_ptr<ReportObject> createObject(QStringView element) {
    for (const auto& m : Makers)
        if (element == elementName(m.kind))
            return m.make();
    return nullptr;
}

QString objectText(const ReportObject& object) {
    if (object.kind() != ObjectKind::Picture)
        return object.content();
    const QImage& image = static_cast<const PictureObject&>(object).image;
    // An object without a picture gives empty text; any other picture is encoded anew from its
    // pixels on each call.
    if (image.isNull())
        return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(png.toBase64());
}

bool setObjectText(ReportObject& object, const QString& text, office::MemoryBudget& budget) {
    // QString holds two bytes a character, so 1,000 characters cost 2,000. A picture's base64 text
    // is charged as well, on top of its pixels.
    if (!budget.charge(2 * text.size()))
        return false;
    if (object.kind() != ObjectKind::Picture) {
        object.setContent(text);
        return true;
    }
    // The trim drops line breaks and indentation that may surround the data inside its element.
    QByteArray png = QByteArray::fromBase64(text.trimmed().toLatin1());
    QBuffer buffer(&png);
    QImageReader reader(&buffer, "PNG");
    // Takes the dimensions from the image header, so the cost is known before memory for the
    // pixels is allocated.
    const QSize size = reader.size();
    // A picture that does not read stays empty, as the designer shows it.
    if (!size.isValid())
        return true;
    // Four bytes a pixel: 1,000 by 800 pixels cost 3,200,000. The product is formed in qint64
    // because 50,000 by 50,000 is already 2,500,000,000, more than an int holds.
    const qint64 charged = qint64(size.width()) * size.height() * 4;
    if (!budget.charge(charged))
        return false;
    QImage image = reader.read();
    // An image may decode to more than four bytes a pixel, which shows only now, so the excess is
    // charged afterwards. With eight bytes a pixel, a 100 by 100 picture takes 80,000 bytes,
    // 40,000 beyond the first charge. On refusal the decoded image is dropped and the object keeps
    // the picture it had.
    if (image.sizeInBytes() > charged && !budget.charge(image.sizeInBytes() - charged))
        return false;
    // When the header was readable but the pixel data was not, the image is null here; the object
    // ends up without a picture and the call still counts as a success.
    static_cast<PictureObject&>(object).image = std::move(image);
    return true;
}

} // namespace report::schema
