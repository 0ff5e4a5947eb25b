#include "shell/LunarCalendar.h"

#include <array>
#include <cstdint>

namespace {

// One entry per Gregorian year from 1901: bits 0-4 the day and bits 5-6 the month (1 January, 2 February)
// of the lunar New Year; bits 7-19 the month lengths (bit 20 - i set: month i of the year has 30 days, else
// 29; a leap month counts in its place after its namesake); bits 20-23 the month followed by a leap month
// (0: none). 2025 has 三月 of 30 days and 四月 of 29, so that 四月初一 falls on 2025-04-28.
constexpr int FirstYear = 1901;
constexpr std::array<std::uint32_t, 199> LunarYearTable = {
    0x0004AE53, 0x000A5748, 0x005526BD, 0x000D2650, 0x000D9544, 0x0046AAB9, 0x00056A4D, 0x0009AD42,
    0x0024AEB6, 0x0004AE4A, 0x006A4DBE, 0x000A4D52, 0x000D2546, 0x005D52BA, 0x000B544E, 0x000D6A43,
    0x00296D37, 0x00095B4B, 0x00749BC1, 0x00049754, 0x000A4B48, 0x005B25BC, 0x0006A550, 0x0006D445,
    0x004ADAB8, 0x0002B64D, 0x00095742, 0x002497B7, 0x0004974A, 0x00664B3E, 0x000D4A51, 0x000EA546,
    0x0056D4BA, 0x0005AD4E, 0x0002B644, 0x00393738, 0x00092E4B, 0x007C96BF, 0x000C9553, 0x000D4A48,
    0x006DA53B, 0x000B554F, 0x00056A45, 0x004AADB9, 0x00025D4D, 0x00092D42, 0x002C95B6, 0x000A954A,
    0x007B4ABD, 0x0006CA51, 0x000B5546, 0x00555ABB, 0x0004DA4E, 0x000A5B43, 0x00352BB8, 0x00052B4C,
    0x008A953F, 0x000E9552, 0x0006AA48, 0x006AD53C, 0x000AB54F, 0x0004B645, 0x004A5739, 0x000A574D,
    0x00052642, 0x003E9335, 0x000D9549, 0x0075AABE, 0x00056A51, 0x00096D46, 0x0054AEBB, 0x0004AD4F,
    0x000A4D43, 0x004D26B7, 0x000D254B, 0x008D52BF, 0x000B5452, 0x000B6A47, 0x00696D3C, 0x00095B50,
    0x00049B45, 0x004A4BB9, 0x000A4B4D, 0x00AB25C2, 0x0006A554, 0x0006D449, 0x006ADA3D, 0x000AB651,
    0x00093746, 0x005497BB, 0x0004974F, 0x00064B44, 0x0036A537, 0x000EA54A, 0x0086B2BF, 0x0005AC53,
    0x000AB647, 0x005936BC, 0x00092E50, 0x000C9645, 0x004D4AB8, 0x000D4A4C, 0x000DA541, 0x0025AAB6,
    0x00056A49, 0x007AADBD, 0x00025D52, 0x00092D47, 0x005C95BA, 0x000A954E, 0x000B4A43, 0x004B5537,
    0x000AD54A, 0x00955ABF, 0x0004BA53, 0x000A5B48, 0x00652BBC, 0x00052B50, 0x000A9345, 0x00474AB9,
    0x0006AA4C, 0x000AD541, 0x0024DAB6, 0x0004B64A, 0x006A573D, 0x000A4E51, 0x000D2646, 0x005E933A,
    0x000D534D, 0x0005AA43, 0x0036B537, 0x00096D4B, 0x00B4AEBF, 0x0004AD53, 0x000A4D48, 0x006D25BC,
    0x000D254F, 0x000D5244, 0x005DAA38, 0x000B5A4C, 0x00056D41, 0x0024ADB6, 0x00049B4A, 0x007A4BBE,
    0x000A4B51, 0x000AA546, 0x005B52BA, 0x0006D24E, 0x000ADA42, 0x00355B37, 0x0009374B, 0x008497C1,
    0x00049753, 0x00064B48, 0x0066A53C, 0x000EA54F, 0x0006B244, 0x004AB638, 0x000AAE4C, 0x00092E42,
    0x003C9735, 0x000C9649, 0x007D4ABD, 0x000D4A51, 0x000DA545, 0x0055AABA, 0x00056A4E, 0x000A6D43,
    0x00452EB7, 0x00052D4B, 0x008A95BF, 0x000A9553, 0x000B4A47, 0x006B553B, 0x000AD54F, 0x00055A45,
    0x004A5D38, 0x000A5B4C, 0x00052B42, 0x003A93B6, 0x00069349, 0x007729BD, 0x0006AA51, 0x000AD546,
    0x0054DABA, 0x0004B64E, 0x000A5743, 0x00452738, 0x000D264A, 0x008E933E, 0x000D5252, 0x000DAA47,
    0x0066B53B, 0x00056D4F, 0x0004AE45, 0x004A4EB9, 0x000A4D4C, 0x000D1541, 0x002D92B5,
};

constexpr std::array<int, 12> DaysBeforeMonth = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

const char* const MonthNames[] = {"正", "二", "三", "四", "五", "六", "七", "八", "九", "十", "冬", "腊"};
const char* const DayNames[] = {"初一", "初二", "初三", "初四", "初五", "初六", "初七", "初八",
                                "初九", "初十", "十一", "十二", "十三", "十四", "十五", "十六",
                                "十七", "十八", "十九", "二十", "廿一", "廿二", "廿三", "廿四",
                                "廿五", "廿六", "廿七", "廿八", "廿九", "三十"};
const char* const Stems[] = {"甲", "乙", "丙", "丁", "戊", "己", "庚", "辛", "壬", "癸"};
const char* const Branches[] = {"子", "丑", "寅", "卯", "辰", "巳", "午", "未", "申", "酉", "戌", "亥"};
const char* const Animals[] = {"鼠", "牛", "虎", "兔", "龙", "蛇", "马", "羊", "猴", "鸡", "狗", "猪"};
const char* const WeekdayNames[] = {"星期天", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};

struct YearEntry {
    std::uint32_t bits;
    int leapMonth() const { return int((bits >> 20) & 0xF); }
    int monthCount() const { return leapMonth() ? 13 : 12; }
    // Month index i (1 to 13) of the year, a leap month counted in its place.
    int monthLength(int i) const { return (bits >> (20 - i)) & 1 ? 30 : 29; }
    // Zero-based day of the Gregorian year on which the lunar year begins.
    int newYearOffset() const {
        const int day = int(bits & 0x1F);
        return ((bits >> 5) & 0x3) == 1 ? day - 1 : day + 30;
    }
};

YearEntry entryOf(int year) {
    return {LunarYearTable[std::size_t(year - FirstYear)]};
}

struct Lunar {
    int year, month, day;
    bool leap;
};

// Walks forward from the New Year of the year's own entry.
Lunar fromNewYear(int year, int offset) {
    const YearEntry e = entryOf(year);
    int rest = offset, i = 1, month = 1;
    bool leap = false;
    while (rest >= e.monthLength(i)) {
        rest -= e.monthLength(i);
        ++i;
        if (month == e.leapMonth()) {
            leap = !leap;
            if (!leap)
                ++month;
        } else {
            ++month;
        }
    }
    return {year, month, rest + 1, leap};
}

// Walks back from the end of the lunar year that began in the year before.
Lunar beforeNewYear(int year, int daysBefore) {
    const YearEntry e = entryOf(year - 1);
    int rest = daysBefore, i = e.monthCount(), month = 12;
    bool leap = false;
    while (rest > e.monthLength(i)) {
        rest -= e.monthLength(i);
        --i;
        if (!leap)
            --month;
        if (month == e.leapMonth())
            leap = !leap;
    }
    return {year - 1, month, e.monthLength(i) - rest + 1, leap};
}

} // namespace

QString WeekdayText(const QDate& date) {
    return date.isValid() ? QString::fromUtf8(WeekdayNames[date.dayOfWeek() % 7]) : QString();
}

bool LunarTableCovers(const QDate& date) {
    return date.isValid() && date >= QDate(1901, 2, 19) && date <= QDate(2099, 12, 31);
}

bool LunarFromSolar(int year, int month, int day) {
    LunarYear = LunarMonth = LunarDay = 0;
    if (!LunarTableCovers(QDate(year, month, day)))
        return false;
    const int newYear = entryOf(year).newYearOffset();
    int dayOfYear = DaysBeforeMonth[std::size_t(month - 1)] + day - 1;
    if (year % 4 == 0 && month > 2)
        ++dayOfYear;
    const Lunar lunar = dayOfYear >= newYear ? fromNewYear(year, dayOfYear - newYear)
                                             : beforeNewYear(year, newYear - dayOfYear);
    LunarYear = lunar.year;
    LunarMonth = lunar.month;
    LunarDay = lunar.day;
    return lunar.leap;
}

QString LunarDateText(const QDate& date) {
    if (!LunarTableCovers(date))
        return {};
    const bool leap = LunarFromSolar(date.year(), date.month(), date.day());
    const int cycle = LunarYear - 4;
    const QString yearPart = QString::fromUtf8(Stems[cycle % 10]) + QString::fromUtf8(Branches[cycle % 12]) +
                             QStringLiteral("年(") + QString::fromUtf8(Animals[cycle % 12]) +
                             QLatin1Char(')');
    const QString monthDay = (leap ? QStringLiteral("闰") : QString()) +
                             QString::fromUtf8(MonthNames[LunarMonth - 1]) + QStringLiteral("月") +
                             QString::fromUtf8(DayNames[LunarDay - 1]);
    return yearPart + QLatin1Char(' ') + monthDay;
}

QString LunarDateText() {
    return LunarDateText(QDate::currentDate());
}
