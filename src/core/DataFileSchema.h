#pragma once

#include "platform/db/DerivedSchema.h"

#include <QString>

namespace db {
class Connection;
}

// The business file's schema as data/schema/ defines it, built into the program.

// The objects derived from the data (data/schema/derived/: the indexes, the text indexes of the note
// searches, the kept serials of the numbering) under their version.
const db::DerivedSchema& DerivedDataSchema();

// Makes the derived objects of the business file where it holds another version of them (at every start,
// after the schema upgrade), or always (after a restore, where nothing derived is trusted). Throws DbError.
bool EnsureDerivedSchema(db::Connection& data,
                         db::DerivedSchema::Make make = db::DerivedSchema::Make::WhenChanged);

// "" when the file has every table of the program (data/schema/datacfg/00_tables.sql) as a table and every
// view as a view, each with every one of its columns (but those a file of an earlier layout lacks, see
// AddLaterColumns); else what is missing. Throws DbError when the file cannot be read.
QString MissingProgramTables(db::Connection& file);

// "" when the file defines each table and view of the program as the program does: every column with its
// declared type, default, NOT NULL, collation and key, and nothing more (no CHECK, no generated or other
// column, no other constraint); comments, spacing, the letter case of keywords and names and their quotes
// aside. A file of an earlier layout may lack the later columns (AddLaterColumns). Else the first
// difference. Throws DbError when the file cannot be read.
QString ForeignProgramDefinitions(db::Connection& file);

// Adds to the file the columns the program's tables gained after files were first laid out, where it lacks
// them (at every start, and to a restored copy), in one transaction. Throws DbError; the file is then as it
// was.
void AddLaterColumns(db::Connection& data);
