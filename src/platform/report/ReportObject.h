#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

#include <memory>

namespace report {

enum class ObjectKind { Text, Line, Picture, Barcode, RichText, CheckBox };

// The lines drawn around an object; widths are in points.
struct Frame {
    enum Side { Left = 1, Top = 2, Right = 4, Bottom = 8, All = 15 };
    int sides = 0;
    double width = 0.5;
    QColor color = Qt::black;
};

// One object of a band. Positions and sizes are in millimetres, relative to the band's top left corner.
class ReportObject {
public:
    virtual ~ReportObject() = default;
    virtual ObjectKind kind() const = 0;
    virtual std::unique_ptr<ReportObject> clone() const = 0;
    // Takes every property of `other`, an object of the same kind (one of another kind is ignored).
    virtual void assign(const ReportObject& other) = 0;
    // The text with [expressions] that is filled in when the report is prepared (for a barcode its data, for
    // a check box its state); empty for lines and pictures.
    virtual QString content() const { return {}; }
    virtual void setContent(const QString&) {}

    QString name;
    QRectF rect;
    bool visible = true;
    Frame frame;
    QColor fill; // invalid: no fill

protected:
    ReportObject() = default;
    ReportObject(const ReportObject&) = default;
    ReportObject& operator=(const ReportObject&) = default;
};

// Copying and the kind, shared by every concrete object.
template <typename Derived, ObjectKind Kind> class ObjectOf : public ReportObject {
public:
    static constexpr ObjectKind StaticKind = Kind;
    ObjectKind kind() const override { return Kind; }
    std::unique_ptr<ReportObject> clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
    void assign(const ReportObject& other) override {
        if (other.kind() == Kind)
            static_cast<Derived&>(*this) = static_cast<const Derived&>(other);
    }
};

// An object that carries its content as a text member.
template <typename Derived, ObjectKind Kind> class ContentObjectOf : public ObjectOf<Derived, Kind> {
public:
    QString content() const override { return text; }
    void setContent(const QString& value) override { text = value; }

    QString text;
};

} // namespace report
