#pragma once

#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

// A formula setting whose tokens ("数量", "参数10", …) are replaced, one token after another in a given
// order, each time at every occurrence, by the number texts of their values. The occurrences are found
// once per formula text, so that writing a row's formula is a concatenation of segments.
class TokenFormula {
public:
    // A token and the index of its value in the values given to write().
    struct Token {
        QString word;
        int slot;
    };

    TokenFormula(const QString& formula, std::span<const Token> order);

    // False when the segments cannot stand for the replacement: the text keeps characters outside Latin-1
    // (a word that is no token), or a replacement could make a new token ("参数" followed by digits and
    // a token). Such a formula is replaced token by token (replaced()).
    bool hasSegments() const { return m_hasSegments; }
    // The formula with the values in Latin-1 characters; needs hasSegments().
    void write(std::span<const double> values, std::string& out) const;
    // The formula with the values, replaced token by token.
    QString replaced(std::span<const double> values) const;
    // The value FormulaValue gives for the written formula, computed from the formula read once into its
    // operators, numbers and tokens; nullopt where that reading does not stand for the written text (a token
    // next to a number or another token, a value whose text is in exponent form) or the text is no plain
    // arithmetic: then the written text decides.
    std::optional<double> value(std::span<const double> values) const { return known(valueOrNaN(values)); }
    // value() for two sets of values, the same size: the steps before the first that reads a value in which
    // they differ are taken once.
    std::array<std::optional<double>, 2> values(std::span<const double> first,
                                                std::span<const double> second) const {
        const std::array<double, 2> both = valuesOrNaN(first, second);
        return {known(both[0]), known(both[1])};
    }

    // The formula of this text in this order (a static table), found once per thread.
    static std::shared_ptr<const TokenFormula> of(const QString& formula, std::span<const Token> order);

    // One piece of the formula read for value(): an operator or bracket (as its character), a number or a
    // token.
    struct Piece {
        char kind; // + - * / ( ) or 'n' number, 't' token
        double number = 0;
        int slot = -1;
    };

    // One step of the formula read for value(), on a stack of values. A step with a slot reads that value: a
    // token pushes it, an operator or sign takes its sign (a negative value is written with a minus that
    // joins the minus signs before it).
    struct Step {
        enum Kind : char { Number, Token, Multiply, Divide, Add, Subtract, Negate, WriteSigned };
        Kind kind;
        int minus = 0; // minus signs written before the operand the step takes
        int slot = -1;
        double number = 0;
    };

private:
    struct Segment {
        std::string literal;
        int slot = -1; // the value after the literal; -1 for the last segment
    };

    // value() and values() with NaN for no value (a value read once is finite), which stays in registers.
    double valueOrNaN(std::span<const double> values) const;
    std::array<double, 2> valuesOrNaN(std::span<const double> first, std::span<const double> second) const;
    static std::optional<double> known(double value) {
        return value == value ? std::optional<double>(value) : std::nullopt;
    }

    void readPieces();

    QString m_formula;
    std::span<const Token> m_order;
    std::vector<Segment> m_segments;
    std::vector<Step> m_steps;
    bool m_hasSegments = false;
    bool m_hasSteps = false;
};
