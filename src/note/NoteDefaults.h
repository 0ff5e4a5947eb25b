#pragma once

namespace db {
class MemTable;
}

// Loads the defaults for new notes through defaultData: the default entry (defaultflag 1, in use, the
// first by name) of the batch, delivery-type, car and charge-type lists, and the only active staff member
// marked as supervisor, accountant or payee (empty, and for the payee the operator's name, when none or
// several are marked). Never throws; a failed look-up gives an empty default (the payee keeps the
// operator's name).
void LoadNoteDefaults(db::MemTable& defaultData);
