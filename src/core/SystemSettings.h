#pragma once

#include <QString>
#include <QStringList>

// The business settings of xt_accountset (typeflag 0). Each key is declared once in SystemSettings.cpp with
// its process-wide value (AppGlobals.h), its kind and what a value that does not convert gives.

// The keys, in the order a row's key is compared with them.
QStringList SystemSettingKeys();

// Assigns one row's cfgvalues to the value of its cfgkey (compared exactly); rows with other keys are
// ignored. Integers and switches (integers, true when non-zero) are read strictly; a value that does not
// convert takes the key's fall-back, or, for pagesize and the switches, returns false: the load ends at
// that row and the values assigned so far stay.
bool ApplySystemSetting(const QString& key, const QString& value);
