#pragma once

#include <QString>
#include <QVariant>

namespace report {

// How the values of a text object's expressions are written.
struct DisplayFormat {
    enum class Kind {
        None,   // the value's plain text
        Number, // a number pattern: "0.00", "#,##0.00", "#.##"; sections "positive;negative;zero", an empty
                // section standing for the first
        Date    // a Qt date/time pattern: "yyyy-MM-dd", "yyyy年M月d日", "hh:mm"
    };
    Kind kind = Kind::None;
    QString pattern;

    bool operator==(const DisplayFormat&) const = default;

    // The value written with this format; a value the format cannot read is written as plain text.
    QString apply(const QVariant& value) const;
};

// A number written with a number pattern: '0' a digit always written, '#' a digit written when
// significant, '.' the decimal point, ',' in the integer part groups thousands, other characters are
// copied. Halves round away from zero.
QString formatNumber(double value, const QString& pattern);

// The characters a number pattern's first section writes before and after the number's digits.
struct PatternLiterals {
    QString prefix, suffix;
};
PatternLiterals patternLiterals(const QString& pattern);

} // namespace report
