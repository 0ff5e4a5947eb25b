#pragma once

#include <QString>

// Why a save may not write to the file ("" when it may): the running program's own files in the program
// folder, the data, grid and update files with their -wal, -shm and -journal files, config.ini and the
// program itself, whatever the case of the name and also through a link, a broken one that leads to one of
// them not yet there included.
QString ProgramFileRefusal(const QString& path);
