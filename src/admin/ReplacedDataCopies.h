#pragma once

#include <QString>

// The copies of the data file that restores replaced, kept in 自动备份数据, and the record of them there
// (恢复前副本记录.json): each copy the program made, with the days counted since (BackupDayCount over the
// backups made after the restore). A copy's name, or its date, never makes it go: a wrong clock at the
// restore gives it a wrong date, and a shop's own file may be named like one.

// Records the copy a restore just kept, on today's date: "" or why the record could not be written.
QString LogReplacedDataCopy(const QString& copyPath);

// After a backup: counts today for every recorded copy and deletes those that retentionDays + 1 backup days
// have passed after (a retention of 0 or below keeps every one), with their records; a copy no longer
// there, or no longer a regular file, loses its record and is left alone. Files the record does not name
// are never touched. "" or why the record could not be written.
QString PruneReplacedDataCopies(int retentionDays);
