#pragma once

#include <QString>

// The folder routines of backup, restore, start-up and exit. None of them follows a symbolic link: a link
// found inside a folder is removed as a link by ClearDirectory and left out by CopyDirectory, so nothing
// outside the folder is read, written or deleted. Each returns whether every entry was handled; a failed
// entry is skipped without a message.

// Copies the source folder's files and, recursively, its subfolders into the target folder, creating the
// target (and missing parents) when needed and overwriting existing files; files whose name leaveOut
// accepts are not copied. A missing source does nothing.
bool CopyDirectory(const QString& source, const QString& target,
                   bool (*leaveOut)(const QString& fileName) = nullptr);

// Whether a file of Print/ is the temporary file of a template's write, killed or still under way.
bool IsPartialTemplate(const QString& fileName);

// Removes what writes that were killed left in the program folder: the temporary files of the templates in
// Print/ and its subfolders and of config.ini, and the data file's replacement that a restore staged beside
// it. At start, before anything writes them.
void RemoveInterruptedWrites();

// Deletes every file inside the folder and every subfolder with its contents, read-only ones included; the
// folder itself stays. An empty name, a missing folder or a folder that is itself a link does nothing.
bool ClearDirectory(const QString& folder);

// Clears and removes the program's scratch folder AppRoot/Tmp when it exists.
void RemoveTmpFolder();

// A text made into a part of a file name: folder separators, the characters Windows reserves (: * ? " < > |)
// and control characters become "_", blanks and dots at either end go. "_" for a text left empty.
QString CleanFileNamePart(const QString& text);

// A file name not yet taken: stem + end, else stem + "(2)" + end, "(3)", … (a link, even a broken one,
// takes its name).
QString UntakenPath(const QString& stem, const QString& end);
