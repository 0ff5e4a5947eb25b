#pragma once

namespace db {
class Connection;
}

// Gives the business database the indexes of the look-ups that saves, loads and lists make by name or code,
// the kept serials of the numbering and the text indexes of the note searches, where it lacks them. A file
// made before they existed gets them on its next start (UpgradeDatabase); a file that has them is not
// written. Throws DbError.
void EnsureDataFileIndexes(db::Connection& data);
