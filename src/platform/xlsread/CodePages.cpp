#include "platform/xlsread/CodePages.h"

#include <QByteArray>

#include <iconv.h>

#include <array>
#include <cerrno>
#include <utility>

namespace xlsread {

namespace {

// The code pages whose iconv name is not "CP" and the number.
constexpr std::array<std::pair<int, const char*>, 12> NamedPages{{
    {367, "ASCII"},
    {936, "GBK"},
    {950, "BIG5"},
    {1200, "UTF-16LE"},
    {1361, "JOHAB"},
    {10000, "MACINTOSH"},
    {10006, "MAC-GREEK"},
    {10007, "MAC-CYRILLIC"},
    {10029, "MAC-CENTRALEUROPE"},
    {10079, "MAC-IS"},
    {32768, "MACINTOSH"},
    {32769, "CP1252"},
}};

QByteArray iconvName(int codePage) {
    for (const auto& [page, name] : NamedPages) {
        if (page == codePage)
            return name;
    }
    return "CP" + QByteArray::number(codePage);
}

} // namespace

struct CodePageDecoder::State {
    iconv_t converter = iconv_t(-1);
};

CodePageDecoder::CodePageDecoder(int codePage) : m_state(std::make_unique<State>()) {
    m_state->converter = iconv_open("UTF-16LE", iconvName(codePage).constData());
    if (m_state->converter == iconv_t(-1)) // a code page the library does not have: Windows' western one
        m_state->converter = iconv_open("UTF-16LE", "CP1252");
}

CodePageDecoder::~CodePageDecoder() {
    if (m_state->converter != iconv_t(-1))
        iconv_close(m_state->converter);
}

QString CodePageDecoder::decode(QByteArrayView bytes) const {
    if (m_state->converter == iconv_t(-1))
        return QString::fromLatin1(bytes);
    iconv(m_state->converter, nullptr, nullptr, nullptr, nullptr);
    QString text;
    // No code page makes more than one UTF-16 unit of a byte, bar a few that make two.
    std::u16string out(size_t(bytes.size()) * 2 + 4, u'\0');
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = size_t(bytes.size());
    while (inLeft > 0) {
        char* to = reinterpret_cast<char*>(out.data());
        size_t outLeft = out.size() * 2;
        const size_t done = iconv(m_state->converter, &in, &inLeft, &to, &outLeft);
        text += QStringView(out.data(), qsizetype(out.size() - outLeft / 2));
        if (done != size_t(-1))
            break;
        if (errno == E2BIG)
            continue;
        // A byte the code page does not know, or a character cut off at the end.
        text += QChar::ReplacementCharacter;
        ++in;
        --inLeft;
        iconv(m_state->converter, nullptr, nullptr, nullptr, nullptr);
    }
    return text;
}

} // namespace xlsread
