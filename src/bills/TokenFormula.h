#pragma once

#include <QString>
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
    std::optional<double> value(std::span<const double> values) const;

    // The formula of this text in this order (a static table), found once per thread.
    static std::shared_ptr<const TokenFormula> of(const QString& formula, std::span<const Token> order);

private:
    struct Segment {
        std::string literal;
        int slot = -1; // the value after the literal; -1 for the last segment
    };

public:
    // One piece of the formula read for value(): an operator or bracket (as its character), a number or a
    // token.
    struct Piece {
        char kind; // + - * / ( ) or 'n' number, 't' token
        double number = 0;
        int slot = -1;
    };

private:
    void readPieces();

    QString m_formula;
    std::span<const Token> m_order;
    std::vector<Segment> m_segments;
    std::vector<Piece> m_pieces;
    bool m_hasSegments = false;
    bool m_hasPieces = false;
};
