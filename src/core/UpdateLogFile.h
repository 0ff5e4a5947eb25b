#pragma once

#include <QString>

// The release-notes file of this version in the program folder, which the window 升级日志 shows:
// TP_updatelog + version text + ".txt".
QString UpdateLogPath();

// Adds a line to the release notes under the heading of what the program changed in this folder itself
// (written once, at the end). Only a file in UTF-8 (the form the program ships it in) or none is written;
// "" when the line was added, else why not.
QString AddToUpdateLog(const QString& line);
