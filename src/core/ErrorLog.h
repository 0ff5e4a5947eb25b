#pragma once

#include <QString>

// Appends one entry to today's error log (AppRoot/ErrorLog/yyyy-mm-dd.txt, UTF-16LE). Never throws.
void WriteErrorLog(int first, int second, int third, const QString& code, const QString& message);
