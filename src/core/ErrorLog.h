#pragma once

#include <QString>

// Appends one entry to today's error log, AppRoot/ErrorLog/yyyy-mm-dd.txt, in UTF-16LE:
// U+FEFF, "[yyyy-mm-dd hh:mm:ss] [code] [first_second_third] message", CR LF.
// Safe from any thread (entries never mix); a log that cannot be written is skipped. Never throws.
void WriteErrorLog(int first, int second, int third, const QString& code, const QString& message);
