#pragma once

#include "core/NumberingRule.h"
#include "core/SaveRequest.h"

#include <QDate>
#include <QString>

namespace db {
class MemTable;
}

// The explanation that marks a settings row as a switch, whose value is "0" or "1".
inline constexpr char SwitchRemark[] = "1---是   0---否";

// The check before a settings row of xt_accountset is posted: a switch row whose value is neither "0" nor
// "1" (an empty one included) gets "1"; other rows keep any text. Works on the row being posted.
void NormalizeSettingRow(db::MemTable& row);

// The refusal of the first row whose value cannot be stored, naming the row: a formula longer than a setting
// takes (MaxFormulaLength), or a value of a key that holds a number which reads as no such number
// ("0.130.09", "13%", a page size "abc"), which the settings would read as their fall-back. "" when every row
// can be stored. The row found is made current.
QString RefuseSettingValues(db::MemTable& settings);

// The check before a numbering row of xt_billconfig is posted: an unknown code type becomes "自定义", an
// unknown starting number "0001", and the example is the first number the rule gives on the day.
void NormalizeNumberingRow(db::MemTable& row, const QDate& today);

// The rule of the current row of a numbering table.
NumberingRule NumberingRuleOfRow(const db::MemTable& row);

// The save request of the system settings: no master row, the changes of the settings rows as detail
// table 0 and those of the numbering rows as detail table 1.
SaveRequest SysCfgSaveRequest(const db::MemTable& settings, const db::MemTable& numbering);

// Stores the request (one transaction, one xt_log row when anything changed): "" or the message.
QString SaveSysCfg(const SaveRequest& request);
