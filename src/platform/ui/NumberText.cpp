/*
 * Judges number text by counting its characters instead of parsing it, so that half-typed text can
 * pass and a refusal can say what is wrong. numberTextRefusal joins those counts with the verdict
 * of groupingOf. plainNumberText uses both on finished text and then has it parsed, while
 * NumberTextValidator applies the refusal to a line edit's text as it changes.
 */
#include "platform/ui/NumberText.h"

#include "platform/ui/NumberEntryRule.h"

#include <QToolTip>
#include <QWidget>

namespace ui {

namespace {

// A "." counts as the point in any locale, so where a locale groups with "." that character is
// read as a point and not as a separator.
bool isPoint(QChar c, const QLocale& locale) {
    return c == u'.' || locale.decimalPoint().contains(c);
}

bool isGroupSeparator(QChar c, const QLocale& locale) {
    return !isPoint(c, locale) && locale.groupSeparator().contains(c);
}

struct NumberParts {
    bool otherCharacters = false;
    int points = 0;
    int signs = 0;
    int decimals = 0;
};

NumberParts partsOf(const QString& text, const QLocale& locale) {
    NumberParts parts;
    for (const QChar c : text) {
        if (c.isDigit()) {
            // Digits after the first point are places: "-12.50" gives one sign, one point and two
            // decimals.
            if (parts.points > 0)
                ++parts.decimals;
        } else if (isPoint(c, locale)) {
            ++parts.points;
        } else if (c == u'-' || c == u'+') {
            ++parts.signs;
        } else if (!isGroupSeparator(c, locale) && !c.isSpace()) {
            parts.otherCharacters = true;
        }
    }
    return parts;
}

} // namespace

Grouping groupingOf(const QString& text, const QLocale& locale) {
    const QString t = text.trimmed();
    qsizetype point = -1;
    for (qsizetype i = 0; i < t.size() && point < 0; ++i)
        if (isPoint(t[i], locale))
            point = i;
    const qsizetype wholeEnd = point < 0 ? t.size() : point;
    for (qsizetype i = wholeEnd; i < t.size(); ++i)
        if (isGroupSeparator(t[i], locale))
            return Grouping::Broken;
    // The digits of each group of the whole part, from the first separator on.
    QList<int> groups{0};
    // Signs are not counted: "-1,234.5" gives the groups 1 and 3, and "1,,2" gives 1, 0 and 2.
    for (qsizetype i = 0; i < wholeEnd; ++i) {
        if (isGroupSeparator(t[i], locale))
            groups << 0;
        else if (t[i].isDigit())
            ++groups.back();
    }
    if (groups.size() == 1)
        return Grouping::Sound;
    if (groups.front() < 1 || groups.front() > 3)
        return Grouping::Broken;
    // The last group is left out here because it may still be short.
    for (qsizetype g = 1; g + 1 < groups.size(); ++g)
        if (groups[g] != 3)
            return Grouping::Broken;
    const int last = groups.back();
    if (last == 3)
        return Grouping::Sound;
    // A point closes the last group: "1,23" is Open, but "1,23.4" is Broken, as is "1,2345" with
    // its last group of four.
    return last < 3 && point < 0 ? Grouping::Open : Grouping::Broken;
}

QString numberTextRefusal(const QString& text, const QLocale& locale, int decimals) {
    const NumberParts parts = partsOf(text, locale);
    if (parts.otherCharacters)
        return QStringLiteral("只能输入数字！");
    // Open grouping passes, or "1,234" could not be typed past "1,2".
    if (parts.points > 1 || parts.signs > 1 || groupingOf(text, locale) == Grouping::Broken)
        return QStringLiteral("不是有效的数字！");
    // "5." has a point but no decimals, so the test of places below would let it through.
    if (decimals == 0 && parts.points > 0)
        return QStringLiteral("只能输入整数！");
    if (parts.decimals > decimals)
        return QStringLiteral("最多只能输入%1位小数！").arg(decimals);
    return {};
}

std::optional<QString> plainNumberText(const QString& text, const QLocale& locale) {
    const QString t = text.trimmed();
    if (t.isEmpty() || !numberTextRefusal(t, locale, 99).isEmpty() ||
        groupingOf(t, locale) != Grouping::Sound)
        return std::nullopt;
    QString plain;
    for (const QChar c : t) {
        if (isPoint(c, locale))
            plain += u'.';
        else if (c.isDigit() || c == u'-' || c == u'+')
            plain += c;
    }
    // A sign stands before the digits only, and digits there are.
    bool ok = false;
    // The C locale matches the "." written above. A lone "-" passes the refusal and fails here.
    QLocale::c().toDouble(plain, &ok);
    if (!ok)
        return std::nullopt;
    // Back in the locale's point, as the box reads it.
    if (locale.decimalPoint() != QStringLiteral("."))
        plain.replace(u'.', locale.decimalPoint());
    return plain;
}

NumberTextValidator::NumberTextValidator(int decimals, QObject* parent)
    : QValidator(parent), m_decimals(decimals) {
    setLocale(QLocale::c());
    InstallNumberEntryRule();
}

// Unfinished text such as "-" is Acceptable, not Intermediate; Invalid makes the line edit drop
// the change. The separator is tested for being empty because every text contains an empty string.
QValidator::State NumberTextValidator::validate(QString& text, int&) const {
    // The window reads the text as it stands: a typed separator would make it no number.
    const QString reason = text.contains(locale().groupSeparator()) && !locale().groupSeparator().isEmpty()
                               ? QStringLiteral("只能输入数字！")
                               : numberTextRefusal(text, locale(), m_decimals);
    if (reason.isEmpty())
        return Acceptable;
    if (auto* box = qobject_cast<QWidget*>(parent()))
        QToolTip::showText(box->mapToGlobal(QPoint(0, box->height())), reason, box);
    return Invalid;
}

} // namespace ui
