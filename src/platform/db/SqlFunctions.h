#pragma once

struct sqlite3;

namespace db {

// Registers on one connection the Access functions the program's statements use: left, right, len, mid,
// instr (without regard to case), format (date patterns such as 'yyyy', 'mm', 'dd', 'yyyy-mm-dd',
// 'hh:nn:ss'), datediff ('d', 'ww', 'm', 'q', 'yyyy'), and date() and now() in local time.
// left and right are words of SQLite's grammar: statements call them in double quotes ("right"(code,4)).
void registerSqlFunctions(sqlite3* db);

} // namespace db
