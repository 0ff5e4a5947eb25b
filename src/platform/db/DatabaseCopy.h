#pragma once

#include <QString>

namespace db {

// Copies a database file through the SQLite backup API: the copy holds exactly what was committed when
// it began, also while other connections go on writing. An existing target is replaced. A failed copy
// leaves no target behind. Throws DbError.
void copyDatabase(const QString& source, const QString& target);

// "" when the file is a sound SQLite database (its header, and SQLite's quick check of every page and
// record), else the reason. The file is only read.
QString checkDatabaseIntegrity(const QString& path);

// Puts a database file that the program uses in WAL mode in place of another: the live file's log is
// written back into it first, and it is refused while any other connection still has it open. The live
// file is kept as keepOldAs (a hard link, or a copy where links cannot be made) while it still has its
// name, and the replacement, on the disk beside it, is renamed over it in one step: at every moment the
// live name holds the old file or the new one, whole. When the replacement does not open as a sound
// database, the kept file comes back. Throws DbError with the reason; the live file is then as it was.
void replaceDatabaseFile(const QString& live, const QString& replacement, const QString& keepOldAs);

// Removes what a replaceDatabaseFile that was killed left beside the live file: the replacement staged
// there, which never took the live name. Only while no replacement of that file runs.
void removeInterruptedReplacement(const QString& live);

} // namespace db
