/*
 * Exports prepared reports as pictures, PDF and spreadsheets, then compares what the export
 * reports with what it left on disk. The fixture builds and prepares a note before each test body
 * runs, since an export works from prepared pages; hand-built tall pages serve where a picture
 * must outgrow its format. Choices go in through ExportOptions (separate files, the replace
 * question, the progress) and come back as an ExportResult with the files, the split and cancelled
 * marks and the error. Pictures and spreadsheets are then read back from the temporary folder, so
 * a result that claims success without proper content still fails.
 */
#include "NoteFixture.h"

#include "platform/report/PageGrid.h"
#include "platform/report/PageImage.h"
#include "platform/report/ReportExport.h"
#include "platform/report/TextObject.h"
#include "platform/ui/SaveFileDialog.h"
#include "support/RecordingProgress.h"
#include "support/SheetReaders.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtConcurrent>
#include <gtest/gtest.h>

using namespace report;
using namespace reporttest;

namespace {

// Pages of 10 × 5000 mm with one text each: 38 × 18898 pixels at 96 dpi.
PreparedReport tallPages(int count) {
    // Built by hand instead of by prepare(), so the page size is free: 5000 mm / 25.4 × 96 =
    // 18897.6, rounded to 18898 pixels.
    PreparedReport out;
    for (int i = 0; i < count; ++i) {
        PreparedPage page;
        page.paperSize = {10, 5000};
        // The item shares ownership of the text object, which therefore lives on after this loop
        // step ends.
        auto text = std::make_shared<TextObject>();
        text->rect = {1, 1, 8, 5};
        page.items.push_back({text, text->rect, QString::number(i + 1)});
        out.pages.push_back(page);
    }
    return out;
}

// Asks the reader for the size instead of loading the whole picture into a QImage. A missing or
// unreadable file gives an invalid size, which fails the comparisons below.
QSize imageSize(const QString& path) {
    return QImageReader(path).size();
}

// A prepared delivery note of 60 rows on three A4 pages.
class ReportExportTest : public ::testing::Test {
protected:
    ReportExportTest() { note.report.prepare(); }

    // The declaration order matters: members are built in this order and note is made from data,
    // so data has to come first.
    NoteData data{60};
    NoteReport note{data};
    QTemporaryDir dir;
    QString file(const QString& name) const { return dir.filePath(name); }
    // Sorted by name, so tests can compare it with a fixed list. Subfolders are left out.
    QStringList filesInDir() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }
};

TEST_F(ReportExportTest, stackedPicturesHoldEveryPageOneBelowTheOther) {
    ASSERT_EQ(note.report.prepared().pageCount(), 3);
    // A4 is 210 × 297 mm, which at 96 dpi is 793.7 × 1122.5 and rounds up to 794 × 1123 pixels.
    const QSize page = pagePixelSize(note.report.prepared().pages[0], 96);
    EXPECT_EQ(page, QSize(794, 1123));
    for (ExportFormat f :
         {ExportFormat::Jpeg, ExportFormat::Png, ExportFormat::Bmp, ExportFormat::Gif, ExportFormat::Tiff}) {
        const QString path = file("note." + exportSuffix(f));
        const ExportResult r = note.report.exportTo(f, path);
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        EXPECT_EQ(r.files, QStringList{path});
        EXPECT_FALSE(r.split);
        QImage image(path);
        ASSERT_FALSE(image.isNull()) << path.toStdString();
        // Three pages of 1123 rows with no gap between them make 3369 rows.
        EXPECT_EQ(image.size(), QSize(794, 3 * 1123)) << path.toStdString();
        // Cuts out rows 1123 to 2245, the band of the second page. The size alone would also be
        // right for a picture whose later pages stayed blank.
        EXPECT_GT(darkPixels(image.copy(0, 1123, 794, 1123)), 1000)
            << "the second page is drawn: " << path.toStdString();
    }
    // 96 dpi is 3779.53 dots per metre, but QImage keeps a whole number, hence the tolerance of 1.
    EXPECT_NEAR(QImage(file("note.jpg")).dotsPerMeterX(), 96 / 0.0254, 1);
}

TEST_F(ReportExportTest, separateFilesGiveOneNumberedPicturePerPage) {
    ExportOptions options;
    options.separateFiles = true;
    const ExportResult r = note.report.exportTo(ExportFormat::Png, file("note.png"), options);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.files, QStringList({file("note_1.png"), file("note_2.png"), file("note_3.png")}));
    // The folder listing also shows that no note.png was written under the chosen name beside the
    // numbered ones.
    EXPECT_EQ(filesInDir(), QStringList({"note_1.png", "note_2.png", "note_3.png"}));
    for (const QString& f : r.files)
        EXPECT_EQ(imageSize(f), QSize(794, 1123));
}

TEST_F(ReportExportTest, aStackedPictureTallerThanItsFormatGoesIntoNumberedFilesAndSaysSo) {
    const PreparedReport pages = tallPages(4);
    const QSize page = pagePixelSize(pages.pages[0], 96);
    ASSERT_EQ(page.height(), 18898);
    // JPEG and GIF hold a height in 16 bits, at most 65535 rows. Three pages take 3 × 18898 =
    // 56694 rows and fit, four take 75592 and do not; PNG has room for all four.
    const struct {
        ExportFormat format;
        int firstFilePages;
    } cases[] = {{ExportFormat::Jpeg, 3}, {ExportFormat::Gif, 3}, {ExportFormat::Png, 4}};
    for (const auto& c : cases) {
        const QString path = file("tall." + exportSuffix(c.format));
        const ExportResult r = exportReport(pages, c.format, path);
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        // Fewer than the four pages in the first file means that a second one must exist.
        const bool splits = c.firstFilePages < 4;
        EXPECT_EQ(r.split, splits) << exportSuffix(c.format).toStdString();
        ASSERT_EQ(r.files.size(), splits ? 2 : 1);
        EXPECT_EQ(imageSize(r.files[0]).height(), c.firstFilePages * page.height());
        if (splits) {
            EXPECT_EQ(r.files[1], numberedFileName(path, 2));
            // The second file takes the pages left over: 4 - 3 = 1 page, 18898 rows.
            EXPECT_EQ(imageSize(r.files[1]).height(), (4 - c.firstFilePages) * page.height());
        }
    }
}

// Numbered pictures beside the chosen name replace files of those names only when the question says so,
// asked once before anything is written and only when such a file exists.
TEST_F(ReportExportTest, numberedPicturesAskBeforeReplacingFilesOfTheirNames) {
    // The same four pages serve both kinds of case: four numbered files when separate, two when
    // the stacked JPEG has to split.
    const PreparedReport tall = tallPages(4);
    const struct {
        const char* name;
        bool separate; // else a stacked picture taller than JPEG allows, split in two
        // Files put into the folder beforehand. p.jpg is the chosen name itself, which neither
        // kind of numbered export writes to.
        QStringList existing;
        // What the question returns. It has no effect in the cases where no numbered file exists,
        // because the question is then not asked.
        bool answer;
    } cases[] = {
        {"separateNoneThere", true, {}, false},
        {"separateOneThereKept", true, {"p_2.jpg"}, false},
        {"separateTwoThereReplaced", true, {"p_1.jpg", "p_3.jpg"}, true},
        {"splitOneThereKept", false, {"p_2.jpg"}, false},
        {"splitOneThereReplaced", false, {"p_2.jpg"}, true},
        {"splitOnlyTheChosenNameThere", false, {"p.jpg"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so files of an earlier case cannot trigger the question.
        QTemporaryDir folder;
        for (const QString& name : c.existing) {
            QFile f(folder.filePath(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("the shop's own file");
        }
        // Holds one entry per call, so a question asked twice shows up as well as one naming the
        // wrong files.
        QList<QStringList> asked;
        ExportOptions options;
        options.separateFiles = c.separate;
        options.replaceExisting = [&](const QStringList& existing) {
            asked << existing;
            return c.answer;
        };
        const ExportResult r = exportReport(tall, ExportFormat::Jpeg, folder.filePath("p.jpg"), options);
        QStringList numbered;
        for (const QString& name : c.existing)
            if (name != QLatin1String("p.jpg"))
                numbered << folder.filePath(name);
        // Expects full paths in the order of their numbers: with p_1.jpg and p_3.jpg there, one
        // call naming these two and not the free p_2.jpg and p_4.jpg.
        EXPECT_EQ(asked, numbered.isEmpty() ? QList<QStringList>{} : QList<QStringList>{numbered});
        const bool kept = !numbered.isEmpty() && !c.answer;
        EXPECT_EQ(r.cancelled, kept);
        for (const QString& name : c.existing) {
            QFile f(folder.filePath(name));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            // Compares two truths: the old content must survive if the answer was no or the file
            // is p.jpg, and must be gone otherwise.
            EXPECT_EQ(f.readAll() == "the shop's own file", kept || name == QLatin1String("p.jpg"))
                << name.toStdString();
        }
        if (!kept)
            EXPECT_TRUE(r.ok()) << r.error.toStdString();
        else
            EXPECT_TRUE(r.files.isEmpty());
    }
}

// An export opens no window of its own, on the UI thread or on a worker: it asks for no file and tells
// its progress of every page written.
TEST_F(ReportExportTest, anExportOpensNoWindowAndTellsItsProgressOfEveryPage) {
    // The last part is the total given at the start, the three pages of the note.
    const QString started = QStringLiteral("start 正在导出，请稍候...... 3");
    const struct {
        ExportFormat format;
        bool separateFiles;
        QStringList steps;
        int files;
    } cases[] = {
        {ExportFormat::Png, true, {started, "1", "2", "3", "end"}, 3},
        {ExportFormat::Jpeg, false, {started, "1", "2", "3", "end"}, 1},
        {ExportFormat::Pdf, false, {started, "end"}, 1},
        {ExportFormat::Xlsx, false, {started, "end"}, 1},
    };
    int asked = 0;
    // Stands in for the save dialog and counts the requests, so an export that asked for a file
    // would be noticed without a window blocking the run.
    const ui::SaveFileHandler previous = ui::setSaveFileHandler([&](const ui::SaveFileRequest&) {
        ++asked;
        return ui::SaveFileAnswer{};
    });
    const qsizetype windowsBefore = QApplication::topLevelWidgets().size();
    for (const auto& c : cases) {
        for (const bool onWorker : {false, true}) {
            // The two flags become 0 or 1 in the name, such as 01.png on the UI thread and 11.png
            // on the worker, so the second run does not meet the files of the first.
            const QString name =
                QStringLiteral("%1%2.%3").arg(onWorker).arg(c.separateFiles).arg(exportSuffix(c.format));
            SCOPED_TRACE(name.toStdString());
            kvxtest::RecordingProgress progress;
            QList<qsizetype> windows;
            // Widgets may be looked at on the UI thread only, so the worker run leaves the window
            // count out.
            if (!onWorker)
                progress.onUpdate = [&] {
                    windows << QApplication::topLevelWidgets().size() - windowsBefore;
                };
            ExportOptions options;
            options.separateFiles = c.separateFiles;
            options.progress = &progress;
            const auto run = [&] { return note.report.exportTo(c.format, file(name), options); };
            // result() waits for the worker, which keeps the options, the progress and the other
            // locals captured by reference alive throughout the export.
            const ExportResult r = onWorker ? QtConcurrent::run(run).result() : run();
            ASSERT_TRUE(r.ok()) << r.error.toStdString();
            EXPECT_EQ(r.files.size(), c.files);
            EXPECT_EQ(progress.steps, c.steps);
            // One window count per page step, each zero. Start and end are not counted: five steps
            // give three zeros, the two steps of a PDF give an empty list.
            EXPECT_EQ(windows, QList<qsizetype>(onWorker ? 0 : c.steps.size() - 2, 0));
        }
    }
    ui::setSaveFileHandler(previous);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windowsBefore);
}

TEST_F(ReportExportTest, aFailedOrCancelledExportLeavesNoFileBehind) {
    ExportOptions options;
    options.separateFiles = true;
    // Stops the export at step 2, so "3" is missing from the steps while "end" still comes.
    kvxtest::RecordingProgress stopAtTwo(2);
    options.progress = &stopAtTwo;
    const ExportResult cancelled = note.report.exportTo(ExportFormat::Jpeg, file("note.jpg"), options);
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_EQ(stopAtTwo.steps,
              QStringList({QStringLiteral("start 正在导出，请稍候...... 3"), "1", "2", "end"}));
    EXPECT_TRUE(cancelled.files.isEmpty());
    // The first page was already reported as done when the stop came, so an empty folder means its
    // picture did not stay behind.
    EXPECT_EQ(filesInDir(), QStringList());
    // The folder in this path does not exist, and the export is expected to fail with a message
    // rather than create it.
    const ExportResult failed = note.report.exportTo(ExportFormat::Gif, file("no/such/folder/note.gif"));
    EXPECT_FALSE(failed.ok());
    EXPECT_FALSE(failed.error.isEmpty());
    // A report without pages is an error too, not an empty picture.
    EXPECT_EQ(exportReport(PreparedReport(), ExportFormat::Png, file("none.png")).ok(), false);
    EXPECT_EQ(filesInDir(), QStringList());
}

TEST_F(ReportExportTest, theSheetGridHoldsEveryTextOnceWithoutOverlappingMerges) {
    const PageGrid grid(note.report.prepared());
    QStringList cells;
    for (int r = 0; r < grid.rowCount(); ++r)
        for (int c = 0; c < grid.columnCount(); ++c)
            if (!grid.cell(r, c).isEmpty())
                cells << grid.cell(r, c).text;
    for (const PreparedPage& page : note.report.prepared().pages)
        for (const PreparedItem& item : page.items)
            if (item.object->kind() == ObjectKind::Text && !item.content.trimmed().isEmpty())
                EXPECT_TRUE(std::any_of(cells.begin(), cells.end(), [&](const QString& c) {
                    // The cell has to contain the text, not equal it, so a cell holding more than
                    // this one item still counts.
                    return c.contains(item.content);
                })) << item.content.toStdString();
    const QList<office::CellRange> merges = grid.mergedRanges();
    for (int i = 0; i < merges.size(); ++i)
        for (int j = i + 1; j < merges.size(); ++j) {
            const auto& a = merges[i];
            const auto& b = merges[j];
            // First and last are both part of a range, hence <=. Rows 0 to 1 and rows 1 to 2 share
            // row 1, but the ranges overlap only if their columns meet as well.
            const bool overlap = a.firstRow <= b.lastRow && b.firstRow <= a.lastRow &&
                                 a.firstColumn <= b.lastColumn && b.firstColumn <= a.lastColumn;
            EXPECT_FALSE(overlap) << i << " " << j;
        }
    EXPECT_FALSE(grid.hasCaptionRow());
    EXPECT_GT(grid.rowHeight(0), 0);
}

TEST_F(ReportExportTest, spreadsheetsOfAPreparedNoteReadBackWithItsTexts) {
    // Flattens all sheets into one list of texts. The contains() calls below then match whole
    // cells, not parts of them.
    const auto texts = [](const QList<kvxtest::ReadSheet>& sheets) {
        QStringList out;
        for (const auto& sheet : sheets)
            for (const auto& row : sheet.rows)
                for (const auto& cell : row)
                    if (!cell.text.isEmpty())
                        out << cell.text;
        return out;
    };
    for (ExportFormat f : {ExportFormat::Xls, ExportFormat::Xlsx}) {
        const QString path = file("note." + exportSuffix(f));
        const ExportResult r = note.report.exportTo(f, path);
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        QString error;
        const auto sheets =
            f == ExportFormat::Xls ? kvxtest::readXls(path, &error) : kvxtest::readXlsx(path, &error);
        ASSERT_EQ(error, "") << path.toStdString();
        const QStringList found = texts(sheets);
        EXPECT_TRUE(found.contains(QStringLiteral("客户名称：华南五金贸易有限公司"))) << path.toStdString();
        EXPECT_TRUE(found.contains(QStringLiteral("产品30"))) << path.toStdString();
        EXPECT_TRUE(found.contains(QStringLiteral("名称"))) << path.toStdString();
    }
}

// The fixture's rows show quantities without a format, prices with "0.00" and amounts with "#,##0.00"; the
// totals have a caption before the number.
TEST_F(ReportExportTest, spreadsheetsOfAPreparedNoteHoldItsNumbersAsNumbersShownAsOnThePage) {
    for (ExportFormat f : {ExportFormat::Xls, ExportFormat::Xlsx}) {
        SCOPED_TRACE(exportSuffix(f).toStdString());
        const QString path = file("note." + exportSuffix(f));
        ASSERT_TRUE(note.report.exportTo(f, path).ok());
        QString error;
        const auto sheets =
            f == ExportFormat::Xls ? kvxtest::readXls(path, &error) : kvxtest::readXlsx(path, &error);
        ASSERT_EQ(sheets.size(), 1) << error.toStdString();
        const kvxtest::ReadSheet& sheet = sheets[0];
        // The row of 产品7: quantity 8, price 2.5, amount 20.
        int row = -1, nameColumn = -1;
        // The outer loop stops once the row is found. The match is on the whole text, so 产品17 is
        // not taken for 产品7.
        for (int r = 0; r < sheet.rows.size() && row < 0; ++r)
            for (int c = 0; c < sheet.rows[r].size(); ++c)
                if (sheet.at(r, c).text == QStringLiteral("产品7"))
                    row = r, nameColumn = c;
        ASSERT_GE(row, 0);
        QList<kvxtest::ReadCell> numbers;
        // Columns without content are skipped, so the test depends on the order of the numbers and
        // not on their exact columns.
        for (int c = nameColumn + 1; c < sheet.rows[row].size(); ++c)
            if (sheet.at(row, c).kind != office::CellKind::Empty)
                numbers << sheet.at(row, c);
        ASSERT_EQ(numbers.size(), 3);
        // All three values have an exact binary form, so they can be compared without a tolerance.
        const double expected[] = {8, 2.5, 20};
        const char* formats[] = {"0", "0.00", "#,##0.00"};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(numbers[i].kind, office::CellKind::Number) << i;
            EXPECT_EQ(numbers[i].number, expected[i]) << i;
            // The number format is compared for xlsx alone; for xls the kind and the value are
            // what is checked.
            if (f == ExportFormat::Xlsx)
                EXPECT_EQ(numbers[i].format, formats[i]) << i;
        }
        // A total with its caption in the same cell cannot be a number, so it must come back as
        // text with the caption in front.
        bool totalIsText = false;
        for (const auto& r : sheet.rows)
            for (const auto& cell : r)
                totalIsText = totalIsText || (cell.kind == office::CellKind::Text &&
                                              cell.text.startsWith(QStringLiteral("合计：")));
        EXPECT_TRUE(totalIsText);
    }
}

} // namespace
