#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// One numbering rule of xt_billconfig, as NextBillCode applies it and the system settings show it.
struct NumberingRule {
    QString billmark;
    QString codetype;
    QString separator;
    QString startno;
    QString tablename;
    bool dateseparator = false;
    bool notype = false;
    bool departmentlimit = false;
};

// The code types a rule may name, in the order the settings offer them ("自定义": no date part).
const QStringList& NumberingCodeTypes();
// The starting numbers a rule may name; the length of each is the width of the serial.
const QStringList& NumberingStartNumbers();

// The part of a code before its serial, without the department's prefix: billmark + separator + the date
// part by the code type (each part joined by the separator when dateseparator is set) + separator, or
// billmark + separator when the code type has no date part.
QString NumberingPrefix(const NumberingRule& rule, const QDate& today);

// The LIKE pattern (escape '\') of that part on any day: each digit of the date matches any one character.
QString NumberingPrefixPattern(const NumberingRule& rule);

// The serial as it stands in a code: zero-padded to the width (padded to at most fifteen digits, so a
// wider rule gives fifteen), all its digits when it outgrew the width.
QString NumberingSerial(qint64 serial, int width);

// The first number the rule gives on the day with no code stored yet and no department prefix: what the
// system settings show as the rule's example.
QString NumberingExample(const NumberingRule& rule, const QDate& today);
