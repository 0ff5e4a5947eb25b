#pragma once

#include <QtGlobal>

class LearnRecord;

// Learns from a stored note's row: links a row without a product to one (found, else created), then adds
// the row's new code-list names. Throws on a database failure; the caller undoes the record's learning
// and logs it.
void LearnNoteRow(LearnRecord& record, qint64 saleDetailId);
