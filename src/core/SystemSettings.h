#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace db {
class MemTable;
}
struct NoteSettings;

// The business settings of xt_accountset (typeflag 0). Each key is declared once in SystemSettings.cpp with
// its process-wide value (AppGlobals.h), its kind, what a value that does not convert gives and, for the
// settings of a note, its member of NoteSettings.

// The keys, in the order a row's key is compared with them.
QStringList SystemSettingKeys();

// Whether the key is one of the formulas of the row computation (modalcalc, definecalc0 to definecalc3,
// weightcalc, mareacalc1, mareacalc2), compared exactly.
bool IsFormulaSetting(const QString& key);

// Assigns one row's cfgvalues to the value of its cfgkey (compared exactly); rows with other keys are
// ignored. Integers and switches (integers, true when non-zero) are read strictly; a value that does not
// convert takes the key's fall-back (pagesize 30, a switch off) and the result is false.
bool ApplySystemSetting(const QString& key, const QString& value);

// The number the value of a key holds (compared exactly): its decimal places and range; a switch is a whole
// number 0 to 1. Null for a text setting and an unknown key.
struct SettingNumber {
    int places;
    double lowest;
    double highest;
};
std::optional<SettingNumber> SystemSettingNumber(const QString& key);

// Whether the value reads as ApplySystemSetting reads the key's (a text setting and an unknown key take
// any): "0.130.09" and "13%" are no tax rate.
bool IsSystemSettingValue(const QString& key, const QString& value);

// The settings of a delivery note (NoteSettings.h) as their process-wide values hold them now. The values are
// the UI thread's: a worker is given the copy taken before it starts.
NoteSettings CurrentNoteSettings();

// Loads the business settings ("cfgkey,cfgvalues" of xt_accountset rows with typeflag 0, highest key first,
// into sysSet, so that of two rows of one key the lower key wins) into their process-wide values, then the
// company information (CompanyName, CompanyLinkman, CompanyPhone, CompanyAddress) from the xt_userinfo row
// with the highest key, loaded into regUser. Values are never cleared first: a missing row leaves its value
// as it was. A value that does not convert takes its fall-back and the load goes on. Never throws; failed
// queries are logged by LoadQuery.
void LoadSystemSettings(db::MemTable& sysSet, db::MemTable& regUser);
