#pragma once

#include <QString>
#include <QStringList>

namespace appfolder {

// The three database files and the SQL folder (under data/schema/) each is made from.
struct DatabaseFile {
    QString fileName;
    QString schemaFolder;
};
QList<DatabaseFile> databaseFiles();

// Makes a database file by running every *.sql of sqlFolder in file-name order. An existing file is never
// touched: the result is then "kept". Each run builds its own temporary file, and its rename alone publishes
// the complete file; journal files left by a removed database of that name are removed first. Runs at once
// in one folder take turns. Returns "" on success.
QString createDatabase(const QString& sqlFolder, const QString& file, bool* kept = nullptr);

// Lays out a program folder from the source tree: the three database files, Print_bak/ with the sample
// templates, Print/ with a template for each print style (a copy of its kind's sample), Template/,
// Navigator/, and the release notes of the version. Existing files are kept. Returns "" on success, else the
// reason.
QString layoutAppFolder(const QString& sourceDir, const QString& appDir, QStringList* report = nullptr);

} // namespace appfolder
