#pragma once

#include "core/SqlText.h"

#include <QDate>
#include <QString>
#include <array>

// The conditions of the statistics windows, over the note rows (a, ss_saledetail) joined to their notes
// (b, ss_sale). Every typed or picked text is a bound value of the condition.

enum class StatInput {
    Dates,     // two dates; the upper one takes in its whole day
    Contains,  // a plain edit: the column contains the text, its % and _ acting as wildcards
    Picked,    // a box filled by its picker: the column equals the name
    NoteState, // "全部", "未作废", "已作废"
};

struct StatConditionField {
    const char* checkBox; // CheckBox1 ...
    const char* caption;  // "开单日期："
    int tab;              // 0 to 2
    StatInput input;
    const char* column;  // b.billdate ...
    const char* control; // the input's name (the first picker's for dates)
    int maxLength;       // of an edit; 0 no limit
};

inline constexpr int StatConditionCount = 22;
// The conditions in the order they are joined, the order of the panel's tabs from top to bottom.
const std::array<StatConditionField, StatConditionCount>& StatConditionFields();

inline constexpr int BillStateAll = 0;
inline constexpr int BillStateNormal = 1; // "未作废": billstate 0
inline constexpr int BillStateVoided = 2; // "已作废": billstate 2

// What the panel holds when "统计" is pressed.
struct StatConditionValues {
    std::array<bool, StatConditionCount> ticked{};
    std::array<QString, StatConditionCount> texts;
    std::array<QDate, StatConditionCount> from;
    std::array<QDate, StatConditionCount> to;
    int billState = BillStateNormal;
};

// "1=1" and the fragment of every ticked condition with an input: a ticked text or picked condition
// with an empty text, and an unticked one, add nothing.
SqlCondition BuildStatWhere(const StatConditionValues& values);
// "" when every ticked text can be sought, else the message that refuses the first that cannot.
QString StatConditionError(const StatConditionValues& values);
// The panel's start: the notes of the month of today up to today whose billstate is 0.
StatConditionValues StartupStatValues(const QDate& today);
SqlCondition StartupStatWhere(const QDate& today);

// A statistics type: the detail window groups by the column, the summary window by the expression.
struct StatType {
    const char* caption;
    const char* detailColumn; // "" none
    const char* summaryExpression;
};
inline constexpr int StatTypeCount = 13;
inline constexpr int DetailStatTypeCount = 12; // the detail window has no "年月统计"
const std::array<StatType, StatTypeCount>& StatTypes();
