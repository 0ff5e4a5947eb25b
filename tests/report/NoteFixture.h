#pragma once

#include "platform/report/DataSet.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/Report.h"
#include "platform/report/TableDataSource.h"

#include <QDate>
#include <QImage>
#include <QStringList>

// A delivery note over the fixture template, shared by the report tests and the report benchmark.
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
// The pixels darker than mid grey.
int darkPixels(const QImage& image);

// --- definitions ---

inline QString fixturePath(const QString& name) {
    return QStringLiteral(KVX_SOURCE_DIR "/tests/report/fixtures/") + name;
}

inline NoteData::NoteData(int rows, const QStringList& categories) {
    header.setFields({QStringLiteral("单据编号"), QStringLiteral("客户名称"), QStringLiteral("送货日期"),
                      QStringLiteral("备注")});
    header.addRow({QStringLiteral("SH20240301001"), QStringLiteral("华南五金贸易有限公司"), QDate(2024, 3, 1),
                   QStringLiteral("货到付款")});
    details.setFields({QStringLiteral("名称"), QStringLiteral("数量"), QStringLiteral("单价"),
                       QStringLiteral("金额"), QStringLiteral("类别")});
    const int block = std::max<int>(1, (rows + int(categories.size()) - 1) / int(categories.size()));
    for (int i = 0; i < rows; ++i) {
        const int qty = (i + 1) % 10 + 1;
        details.addRow({QStringLiteral("产品%1").arg(i + 1), qty, 2.5, qty * 2.5, categories[i / block]});
    }
}

inline double NoteData::amount(int row) const {
    return details.value(row, 3).toDouble();
}

inline double NoteData::totalAmount() const {
    double sum = 0;
    for (int i = 0; i < details.rowCount(); ++i)
        sum += amount(i);
    return sum;
}

inline NoteReport::NoteReport(NoteData& data) {
    report.loadFromFile(fixturePath(QStringLiteral("note.fr3")));
    report.addDataSet(&data.headerSet);
    report.addDataSet(&data.detailSet);
}

inline std::vector<const report::PreparedItem*> itemsNamed(const report::PreparedPage& page,
                                                           const QString& name) {
    std::vector<const report::PreparedItem*> out;
    for (const report::PreparedItem& item : page.items)
        if (item.object->name == name)
            out.push_back(&item);
    return out;
}

inline QString contentOf(const report::PreparedPage& page, const QString& name) {
    const auto items = itemsNamed(page, name);
    return items.size() == 1 ? items.front()->content : QString();
}

inline int countNamed(const report::PreparedReport& report, const QString& name) {
    int n = 0;
    for (const report::PreparedPage& page : report.pages)
        n += int(itemsNamed(page, name).size());
    return n;
}

inline int darkPixels(const QImage& image) {
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    return dark;
}

} // namespace reporttest
