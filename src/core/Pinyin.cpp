#include "core/Pinyin.h"

#include <algorithm>
#include <iterator>

namespace {

struct InitialEntry {
    char16_t code;
    char letter;
};

constexpr InitialEntry InitialTable[] = {
#include "core/PinyinTable.inc"
};

static_assert(std::is_sorted(std::begin(InitialTable), std::end(InitialTable),
                             [](const InitialEntry& a, const InitialEntry& b) { return a.code < b.code; }));

QChar initialOf(QChar c) {
    const auto it = std::lower_bound(std::begin(InitialTable), std::end(InitialTable), c.unicode(),
                                     [](const InitialEntry& e, char16_t code) { return e.code < code; });
    if (it == std::end(InitialTable) || it->code != c.unicode())
        return c;
    return QLatin1Char(it->letter);
}

} // namespace

QString PinyinInitials(const QString& text) {
    QString result;
    result.reserve(text.size());
    for (const QChar c : text)
        result.append(initialOf(c));
    return result;
}
