#pragma once

#include <QList>
#include <QString>

struct ImportRowPlace;

// Writes one goods (kind 0) or customer (kind 1) row from its mapped cells, `cells` holding the trimmed cell
// of every mapping row of the kind or a null text for a row not mapped. "" on success, else the reason; a
// number or price rule that does not read refuses the row, naming the cell (`place`) and its text.
QString ImportMasterRow(int kind, const QList<QString>& cells, const ImportRowPlace& place);
