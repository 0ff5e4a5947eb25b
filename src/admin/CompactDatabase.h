#pragma once

#include <QString>

// Compacts a SQLite database file in place: every row stays, the free pages go. The file must not be in use
// (busy connections make it fail after their time-out). A failure leaves the file as it was. "" on success,
// else the reason.
QString CompactDatabaseFile(const QString& path);

// Compacts the business database: closes the data module's connection pool, compacts the data file and, in
// every case, builds the pool again under the run's names. "压缩成功！" or "压缩失败！".
QString CompactDatabase();
