#pragma once

#include <QtGlobal>

class LearnRecord;

// Learns from a stored note's header: links it to its customer (found by name, else created) and brings
// the customer up to date, then adds the header's new code-list names. Throws on a database failure; the
// caller undoes the record's learning and logs it.
void LearnNoteHeader(LearnRecord& record, qint64 saleId);
