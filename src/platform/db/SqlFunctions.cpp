#include "platform/db/SqlFunctions.h"

namespace db {

void registerSqlFunctions(sqlite3*) {}

} // namespace db
