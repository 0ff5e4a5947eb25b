#pragma once

struct sqlite3;

namespace db {

// Registers the Access-style SQL functions the program's statements use on one connection.
void registerSqlFunctions(sqlite3* db);

} // namespace db
