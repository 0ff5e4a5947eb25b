#pragma once

#include <QByteArrayView>
#include <QString>

#include <memory>

namespace xlsread {

// The texts of a BIFF5 workbook are bytes in the code page its CODEPAGE record names (1252 without one;
// 10000 and 32768 are the Mac's Roman). Converted with the C library's iconv; a byte the code page does not
// know becomes U+FFFD. A code page the C library does not have is not guessed at: the decoder is not valid.
class CodePageDecoder {
public:
    explicit CodePageDecoder(int codePage = 1252);
    ~CodePageDecoder();
    CodePageDecoder(const CodePageDecoder&) = delete;
    CodePageDecoder& operator=(const CodePageDecoder&) = delete;

    bool isValid() const;
    QString decode(QByteArrayView bytes) const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// The refusal of a workbook whose texts are in a code page no decoder is valid for.
QString unknownCodePageRefusal(int codePage);

} // namespace xlsread
