#include "platform/xlsread/CodePages.h"

#include <QByteArray>

#include <iconv.h>

#include <array>
#include <cerrno>
#include <utility>

namespace xlsread {

namespace {

// The code pages whose iconv name is not "CP" and the number. The Mac's Japanese, Chinese and Korean pages
// are the Shift JIS, Big5, EUC-KR and EUC-CN of their time, which glibc has under those names.
constexpr std::array<std::pair<int, const char*>, 18> NamedPages{{
    {367, "ASCII"},
    {936, "GBK"},
    {950, "BIG5"},
    {1200, "UTF-16LE"},
    {1361, "JOHAB"},
    {10000, "MACINTOSH"},
    {10001, "SJIS"},
    {10002, "BIG5"},
    {10003, "EUC-KR"},
    {10008, "GB2312"},
    {54936, "GB18030"},
    {65001, "UTF-8"},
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
}

CodePageDecoder::~CodePageDecoder() {
    if (m_state->converter != iconv_t(-1))
        iconv_close(m_state->converter);
}

bool CodePageDecoder::isValid() const {
    return m_state->converter != iconv_t(-1);
}

QString CodePageDecoder::decode(QByteArrayView bytes) const {
    if (!isValid())
        return {};
    iconv(m_state->converter, nullptr, nullptr, nullptr, nullptr);
    QString text;
    // No code page makes more than one UTF-16 unit of a byte, bar a few that make two.
    std::u16string out(size_t(bytes.size()) * 2 + 4, u'\0');
    // A stateful converter (Vietnamese 1258 holds a letter back for the accent that may follow it) gives
    // what it holds only when told that the input ends, here or at a byte it cannot convert.
    const auto flush = [&] {
        char* to = reinterpret_cast<char*>(out.data());
        size_t outLeft = out.size() * 2;
        if (iconv(m_state->converter, nullptr, nullptr, &to, &outLeft) != size_t(-1))
            text += QStringView(out.data(), qsizetype(out.size() - outLeft / 2));
        iconv(m_state->converter, nullptr, nullptr, nullptr, nullptr);
    };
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
        flush();
        text += QChar::ReplacementCharacter;
        ++in;
        --inLeft;
    }
    flush();
    return text;
}

QString unknownCodePageRefusal(int codePage) {
    return QStringLiteral("工作簿的文字使用代码页%1，本程序无法识别，请在Excel中另存为.xlsx后再导入")
        .arg(codePage);
}

} // namespace xlsread
