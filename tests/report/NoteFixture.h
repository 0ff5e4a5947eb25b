#pragma once

#include "platform/report/DataSet.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/Report.h"
#include "platform/report/TableDataSource.h"

#include <QStringList>

namespace reporttest {

QString fixturePath(const QString& name);

// The header and rows of a delivery note as the print data sets carry them. Row i (from 1) is "产品i",
// quantity i % 10 + 1, price 2.5, amount quantity × price; rows go into the categories in turn, in blocks.
struct NoteData {
    explicit NoteData(int rows, const QStringList& categories = {QStringLiteral("五金")});

    double totalAmount() const;
    double amount(int row) const; // from 0

    report::TableDataSource header;
    report::TableDataSource details;
    report::DataSet headerSet{QStringLiteral("frxDBDataset1"), &header};
    report::DataSet detailSet{QStringLiteral("frxDBDataset2"), &details};
};

// The fixture template note.fr3 over the note's data sets.
struct NoteReport {
    explicit NoteReport(NoteData& data);
    report::Report report;
};

std::vector<const report::PreparedItem*> itemsNamed(const report::PreparedPage& page, const QString& name);
// The content of the only item of that name on the page ("" when there is none).
QString contentOf(const report::PreparedPage& page, const QString& name);
int countNamed(const report::PreparedReport& report, const QString& name);

} // namespace reporttest
