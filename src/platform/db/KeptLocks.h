#pragma once

namespace db {

// SQLite's file locks are POSIX record locks, which the system drops as soon as the process closes any
// descriptor of the file, also one that SQLite never saw (a file dialog reading the -shm, a copy of the data
// file). Another program that then opens the database believes it is alone and re-initialises its -shm under
// the running connections. From this call on, every lock SQLite takes on a file it opens is taken on one open
// file description per file that only SQLite's own descriptors reach (an open-file-description lock): other
// processes' locks conflict with it as with SQLite's own, and no other descriptor's close drops it. Called
// before the first file is opened (the program does so before main); calling it again does nothing. False
// when the system's SQLite file layer could not be changed.
bool keepSqliteLocks();

} // namespace db
