#pragma once

#include "core/SqlText.h"

#include <QString>

// The kinds of LoadPrintData.
enum PrintDataKind {
    PrintDataHeader = 0, // the header of note `id` into FDM_PrintData1
    PrintDataRows = 1,   // the rows of note `id` into FDM_PrintData2
    PrintDataRow = 2,    // the one row `id` (saledetailid) into FDM_PrintData2
};

// Fills a report data set of the data module under the print field names. With id 0 the data set keeps all
// its columns and no rows. Any other kind does nothing. "" on success, else the reason.
QString LoadPrintData(int kind, int id);

// Fills both data sets with a statement of the rows under the condition (over a = ss_saledetail,
// b = ss_sale): every row with its note's header fields, each customer's rows together (by the note's
// customer name, then date), and the header fields of the first of them.
QString LoadStatementData(const SqlCondition& condition);
