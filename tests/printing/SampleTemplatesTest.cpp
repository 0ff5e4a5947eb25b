#include "PrintFixture.h"

#include "platform/report/PageImage.h"
#include "platform/report/ReportExport.h"
#include "platform/report/TextMetrics.h"
#include "platform/report/TextObject.h"
#include "support/SheetReaders.h"

#include <QFontMetricsF>
#include <QImageReader>
#include <QProcess>

namespace {

class SampleTemplatesTest : public PrintFixture {};

// A text that needs more room than its box is clipped when it is drawn.
bool fits(const report::PreparedItem& item) {
    const auto& text = static_cast<const report::TextObject&>(*item.object);
    if (item.content.isEmpty())
        return true;
    if (!text.wordWrap) {
        const QFontMetricsF fm(text.font.toFont());
        const double mm = fm.horizontalAdvance(item.content) / fm.fontDpi() * 25.4;
        if (mm > item.rect.width() - 2 * report::TextGapX + 0.1)
            return false;
    }
    return report::textHeight(text, item.content) <= item.rect.height() + 0.2;
}

bool overlaps(const QRectF& a, const QRectF& b) {
    const QRectF i = a.intersected(b);
    return i.width() > 0.3 && i.height() > 0.3;
}

void expectReadable(const report::PreparedReport& prepared, const char* sample) {
    ASSERT_FALSE(prepared.isEmpty()) << sample;
    for (int p = 0; p < prepared.pageCount(); ++p) {
        const report::PreparedPage& page = prepared.pages[size_t(p)];
        const QRectF paper(QPointF(), page.size());
        std::vector<const report::PreparedItem*> texts;
        for (const report::PreparedItem& item : page.items) {
            EXPECT_TRUE(paper.contains(item.rect)) << sample << " " << item.object->name.toStdString();
            if (item.object->kind() != report::ObjectKind::Text)
                continue;
            EXPECT_TRUE(fits(item)) << sample << " page " << p + 1 << ": " << item.object->name.toStdString()
                                    << " \"" << item.content.toStdString() << "\" is clipped";
            texts.push_back(&item);
        }
        for (size_t i = 0; i < texts.size(); ++i)
            for (size_t j = i + 1; j < texts.size(); ++j)
                EXPECT_FALSE(overlaps(texts[i]->rect, texts[j]->rect))
                    << sample << " page " << p + 1 << ": " << texts[i]->object->name.toStdString() << " and "
                    << texts[j]->object->name.toStdString() << " overlap";
    }
}

TEST_F(SampleTemplatesTest, theThreeSamplesRenderTheirDataUnclippedAndWithoutOverlaps) {
    const int id = storeNote(21, 30, {1, 2});
    const report::PreparedReport& note = fillForExport(NoteStyle, id);
    EXPECT_EQ(note.pageCount(), 3);
    EXPECT_EQ(note.pages[0].size(), QSizeF(241, 140));
    expectReadable(note, "Sample_Sale.fr3");
    const report::PreparedReport& statement = fillForExport(StatementStyle, id);
    EXPECT_EQ(statement.pages[0].size(), QSizeF(210, 297));
    expectReadable(statement, "Sample_Account.fr3");
    const report::PreparedReport& labels = fillForExport(LabelStyle, id);
    EXPECT_EQ(labels.pageCount(), 3);
    EXPECT_EQ(labels.pages[0].size(), QSizeF(60, 40));
    expectReadable(labels, "Sample_Barcode.fr3");
}

TEST_F(SampleTemplatesTest, aDiscountedCustomersNoteAndStatementPrintThePriceTheirAmountsAreComputedFrom) {
    const int id = storeNote(23, 3);
    // A customer at 90 %: the list price beside the amount would not multiply out.
    struct Row {
        double qty, price, newprice, amt;
    };
    const Row rows[] = {{200, 0.6, 0.54, 108}, {3, 30, 27, 81}, {2, 45.5, 40.95, 81.9}};
    for (int i = 0; i < 3; ++i)
        connection->execute(
            "update ss_saledetail set qty=?,price=?,disc=0.9,newprice=?,amt=? where saledetailid=?",
            {rows[i].qty, rows[i].price, rows[i].newprice, rows[i].amt, id * 1000 + i + 1});
    for (const int style : {NoteStyle, StatementStyle}) {
        SCOPED_TRACE(style);
        const report::PreparedReport& printedReport = fillForExport(style, id);
        ASSERT_FALSE(printedReport.isEmpty());
        QStringList printed;
        for (const report::PreparedItem& item : printedReport.pages[0].items)
            if (QStringList{"RowQty", "RowPrice", "RowAmount"}.contains(item.object->name))
                printed << item.content;
        EXPECT_EQ(printed, QStringList({"200.00", "0.54", "108.00", "3.00", "27.00", "81.00", "2.00", "40.95",
                                        "81.90"}));
    }
}

TEST_F(SampleTemplatesTest, aDiscountedCustomersLabelPrintsTheNotesPriceAfterDiscount) {
    const int id = storeNote(24, 1, {1});
    connection->execute("update ss_saledetail set price=2.8,disc=0.9,newprice=2.52,amt=2.52 where saleid=?",
                        {id});
    QStringList printed;
    for (const report::PreparedPage& page : fillForExport(LabelStyle, id).pages)
        for (const report::PreparedItem& item : page.items)
            if (item.object->name == "Price")
                printed << item.content;
    EXPECT_EQ(printed, QStringList{"单价：2.52"});
}

TEST_F(SampleTemplatesTest, aStoredNoteOfThirtyRowsExportsToEveryFormatAndReadsBack) {
    const int id = storeNote(22, 30);
    const report::PreparedReport& note = fillForExport(NoteStyle, id);
    const QSize page = report::pagePixelSize(note.pages[0], 96);
    EXPECT_EQ(page, QSize(911, 529));
    for (int f = 0; f <= int(report::ExportFormat::Xlsx); ++f) {
        const auto format = report::ExportFormat(f);
        const QString path = folder.file("note." + report::exportSuffix(format));
        const report::ExportResult r = report::exportReport(note, format, path);
        ASSERT_TRUE(r.ok()) << path.toStdString() << ": " << r.error.toStdString();
        QString text;
        if (format == report::ExportFormat::Pdf) {
            QProcess p;
            p.start("pdftotext", {path, "-"});
            p.waitForFinished(20000);
            text = QString::fromUtf8(p.readAllStandardOutput());
        } else if (format == report::ExportFormat::Xls || format == report::ExportFormat::Xlsx) {
            QString error;
            const auto sheets = format == report::ExportFormat::Xls ? kvxtest::readXls(path, &error)
                                                                    : kvxtest::readXlsx(path, &error);
            EXPECT_EQ(error, "");
            for (const auto& sheet : sheets)
                for (const auto& row : sheet.rows)
                    for (const auto& cell : row)
                        text += cell.text + "\n";
        } else {
            EXPECT_EQ(QImageReader(path).size(), QSize(page.width(), 3 * page.height()))
                << path.toStdString();
            continue;
        }
        EXPECT_TRUE(text.contains(QStringLiteral("深圳市华南五金贸易有限公司"))) << path.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("产品30"))) << path.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("第3页 共3页"))) << path.toStdString();
    }
}

} // namespace

TEST_F(SampleTemplatesTest, aLongGoodsCodePrintsWholeOnTheNoteAndTheLabel) {
    const QString code = QStringLiteral("GB/T3091-2015-DN50x6000");
    const int id = storeNote(25, 3, {1});
    connection->execute("update ss_saledetail set tablecode=? where saledetailid=?", {code, id * 1000 + 1});
    const report::PreparedReport& note = fillForExport(NoteStyle, id);
    expectReadable(note, "Sample_Sale.fr3");
    QRectF longCode, nextRow;
    for (const report::PreparedItem& item : note.pages[0].items) {
        if (item.object->name == "RowCode" && item.content == code)
            longCode = item.rect;
        if (item.object->name == "RowName" && item.content == QStringLiteral("产品2"))
            nextRow = item.rect;
    }
    ASSERT_FALSE(longCode.isEmpty());
    EXPECT_GT(longCode.height(), 6.5) << "the row grows for its wrapped code";
    EXPECT_GE(nextRow.top(), longCode.bottom() - 0.01) << "the next row moves down";
    const report::PreparedReport& labels = fillForExport(LabelStyle, id);
    expectReadable(labels, "Sample_Barcode.fr3");
    QStringList printed;
    for (const report::PreparedItem& item : labels.pages[0].items)
        if (item.object->name == "Code")
            printed << item.content;
    EXPECT_EQ(printed, QStringList{QStringLiteral("编号：") + code});
}
