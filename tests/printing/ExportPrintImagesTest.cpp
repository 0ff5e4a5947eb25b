/*
 * Checks the export of notes to picture, PDF and spreadsheet files: the file names, one file for
 * each note or one for the whole selection, the reported failures, and the print counts and log
 * rows that follow. The fixture stores notes 1 and 4 and builds the request; most tests run the
 * export directly and then look into the output folder. One test runs it in a worker and watches
 * the list being updated, and the last one drives the dialog that collects the choices.
 */
#include "PrintFixture.h"

#include "core/MyAnonymousProcedure.h"
#include "platform/db/MemTable.h"
#include "platform/ui/OpenFileDialog.h"
#include "printing/Clt_FrxExport1.h"
#include "printing/ExportFileName.h"
#include "printing/ExportPrintImages.h"
#include "support/SheetReaders.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QImageReader>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace {

// Separators, dots, reserved characters, line breaks and a tab stand between characters that have
// to survive the cleaning.
const QString Hostile = QStringLiteral("A/B\\..:C*?\"<>|\r\nD\t公司");

// Reads a written file back with a reader of its format; "" when it reads, else what went wrong.
QString readBack(const QString& path) {
    const QString suffix = QFileInfo(path).suffix();
    // Each stored note begins with product 1, so a PDF without that text has lost its rows even if
    // it opens.
    if (suffix == QLatin1String("pdf"))
        return pdfText(path).contains(QStringLiteral("产品1")) ? QString() : QStringLiteral("no text");
    QString error;
    if (suffix == QLatin1String("xls"))
        return kvxtest::readXls(path, &error).isEmpty() ? error : QString();
    if (suffix == QLatin1String("xlsx"))
        return kvxtest::readXlsx(path, &error).isEmpty() ? error : QString();
    // The remaining formats are pictures, and decoding the whole image also finds a file that was
    // cut short.
    QImageReader reader(path);
    const QImage image = reader.read();
    return image.isNull() ? reader.errorString() : QString();
}

// Two stored notes, the second for a customer whose name holds separators and line breaks.
class ExportPrintImagesTest : public PrintFixture {
protected:
    db::MemTable list;
    QWidget owner;
    QString out = folder.file(QStringLiteral("导出打印图片"));

    ExportPrintImagesTest() {
        // Note 4 has a third product and note 1 does not, which lets a test tell their pages
        // apart.
        storeNote(1, 2);
        storeNote(4, 3);
        // The name is bound as a parameter because it holds characters that mean something in SQL.
        connection->execute("update ss_sale set kh_name=? where saleid=4", {Hostile});
        db::Statement st = connection->prepare("select saleid, printqty from ss_sale order by saleid");
        list.load(st);
    }
    ~ExportPrintImagesTest() override {
        // A worker may still use the list and the owner window, so it has to end before these
        // members are destroyed.
        WaitForWorkers();
        ui::setOpenFileHandler({});
    }
    PrintImageExport request(int format, bool combined) {
        PrintImageExport r;
        r.printcfgid = NoteStyle;
        r.formatIndex = format;
        r.folder = out + QLatin1Char('/');
        r.pageNo = 3;
        r.combined = combined;
        // Both numbers of a pair are equal, so file names and messages show 1 and 4 whichever of
        // them they take.
        r.notes = {{1, 1}, {4, 4}};
        return r;
    }
    QStringList written() { return QDir(out).entryList(QDir::Files, QDir::Name); }
};

TEST_F(ExportPrintImagesTest, namePartsAreCleanedOfSeparatorsReservedAndControlCharacters) {
    // Each forbidden character turns into one underscore, but not at the ends: "../.." leaves
    // nothing, and the final tab of the line-break case leaves no trace. Longer text is cut to
    // FileNamePartLength characters.
    const struct {
        const char* name;
        QString text;
        QString clean;
    } cases[] = {
        {"plain", "深圳五金", "深圳五金"},
        {"separators", "a/b\\c", "a_b_c"},
        {"parent folder", "../..", ""},
        {"reserved", "a:b*c?d\"e<f>g|h", "a_b_c_d_e_f_g_h"},
        {"line breaks", "上\r\n下\t", "上__下"},
        {"outer blanks and dots", " .名. ", "名"},
        {"long", QString(100, QChar(u'长')), QString(FileNamePartLength, QChar(u'长'))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CleanFileNamePart(c.text), c.clean) << c.name;
    // The dots stay because they are inside the name. After C come eight underscores: six reserved
    // characters, the carriage return and the line feed.
    EXPECT_EQ(NoteExportBaseName(3, 4, "SH/01", QDate(2024, 3, 1), Hostile),
              "3_4_SH_01_2024-03-01_A_B_.._C________D_公司");
    EXPECT_EQ(CombinedExportBaseName(3, QDateTime(QDate(2024, 3, 1), QTime(8, 5, 9))), "3_1_20240301080509");
}

TEST_F(ExportPrintImagesTest, eachFormatWritesOneReadableFilePerNoteUnderItsCleanName) {
    for (int format = 0; format < PrintImageFormatNames.size(); ++format) {
        // Starting without the folder makes the export create it, and leaves written() with the
        // files of this format alone.
        QDir(out).removeRecursively();
        const PrintImageExportResult r = ExportPrintImages(request(format, false));
        const QString ext = report::exportSuffix(report::ExportFormat(format));
        const QString name = PrintImageFormatNames[format];
        EXPECT_TRUE(r.failures.isEmpty()) << name.toStdString() << r.failures.join('|').toStdString();
        EXPECT_EQ(
            written(),
            QStringList(
                {QStringLiteral("3_1_%1_2024-03-01_深圳市华南五金贸易有限公司.%2").arg(billCode(1), ext),
                 QStringLiteral("3_4_%1_2024-03-01_A_B_.._C________D_公司.%2").arg(billCode(4), ext)}))
            << name.toStdString();
        ASSERT_EQ(r.files.size(), 2) << name.toStdString();
        EXPECT_TRUE(r.files[0].contains("3_4_")) << "the last selection entry goes first";
        for (const QString& file : r.files) {
            EXPECT_EQ(QFileInfo(file).absolutePath(), out);
            EXPECT_EQ(readBack(file), "") << file.toStdString();
        }
    }
    // Eight formats, each written once, make eight prints and eight log rows for a note.
    EXPECT_EQ(printCount(1), 8);
    EXPECT_EQ(logRows(4), 8);
    EXPECT_EQ(connection->scalar("select opcontent from xt_log where billid=4 limit 1").toString(),
              QStringLiteral("【导出打印图片】单据【标准送货单】"));
}

TEST_F(ExportPrintImagesTest, aNoteThatCannotBeFilledWritesNoFileAndIsReported) {
    // The note disappears after it was selected. The other one is still written, counted and
    // logged.
    connection->execute("delete from ss_sale where saleid=1");
    const PrintImageExportResult r = ExportPrintImages(request(2, false));
    EXPECT_EQ(r.failures, QStringList{QStringLiteral("序号1：单据已不存在！")});
    ASSERT_EQ(written().size(), 1);
    EXPECT_TRUE(written().first().startsWith("3_4_"));
    EXPECT_EQ(printCount(4), 1);
    EXPECT_EQ(scalar("select count(*) from xt_log"), 1);
}

TEST_F(ExportPrintImagesTest, aCombinedExportIsOneFileAndASecondOneDoesNotReplaceIt) {
    const PrintImageExportResult first = ExportPrintImages(request(1, true));
    // Both exports can fall into the same second, when the time alone would give them the same
    // name.
    const PrintImageExportResult second = ExportPrintImages(request(1, true));
    ASSERT_EQ(first.files.size(), 1);
    ASSERT_EQ(second.files.size(), 1);
    EXPECT_NE(first.files[0], second.files[0]);
    EXPECT_TRUE(QFileInfo(first.files[0]).fileName().contains(QRegularExpression("^3_1_\\d{14}(_2)?\\.pdf$")))
        << first.files[0].toStdString();
    // The PDF text has a form feed between pages. Product 3 on the first page shows that note 4,
    // the last one selected, is printed first.
    const QStringList pages = pdfText(first.files[0]).split(QChar(u'\f'), Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("产品3")));
    EXPECT_FALSE(pages[1].contains(QStringLiteral("产品3")));
    // Two combined exports count each note twice, once for each file it is in.
    EXPECT_EQ(printCount(1), 2);
    EXPECT_EQ(logRows(4), 2);
}

TEST_F(ExportPrintImagesTest, aCombinedExportWithAFailedNoteWritesAndCountsNothing) {
    // Note 4 is second in the selection, and the message uses that position. One failure drops the
    // whole file, so note 1 is not counted either.
    connection->execute("delete from ss_sale where saleid=4");
    const PrintImageExportResult r = ExportPrintImages(request(0, true));
    EXPECT_EQ(r.failures, QStringList{QStringLiteral("所选第2张单据打印失败：单据已不存在！")});
    EXPECT_TRUE(written().isEmpty());
    EXPECT_EQ(scalar("select count(*) from xt_log"), 0);
}

TEST_F(ExportPrintImagesTest, theWorkerKeepsTheEventLoopRunningAndRaisesTheListBetweenFiles) {
    PrintImageExport r = request(2, false);
    r.notes.clear();
    for (int id = 10; id < 22; ++id) {
        storeNote(id, 10);
        r.notes.append({id, id});
    }
    // The list is loaded again so that it has rows for the twelve new notes.
    db::Statement st = connection->prepare("select saleid, printqty from ss_sale order by saleid");
    list.load(st);
    // On each turn of the event loop: how many notes the list shows as exported so far.
    QSet<int> seen;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        int raised = 0;
        for (int row = 0; row < list.rowCount(); ++row)
            raised += list.value(row, 1).toInt() > 0;
        seen.insert(raised);
    });
    // A timeout of 0 fires whenever the event loop is idle, so the timer takes samples as long as
    // the loop is not blocked.
    timer.start(0);
    bool finished = false;
    // The call returns before the export is done; the callback reports the end.
    StartPrintImagesExport(&owner, r, &list, [&](const PrintImageExportResult& result) {
        finished = true;
        EXPECT_EQ(result.files.size(), 12);
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 20000));
    timer.stop();
    const QList<int> between = QList<int>(seen.begin(), seen.end());
    // Notes 1 and 4 are not exported and stay at 0, so a finished run shows 12. A sample from 1 to
    // 11 proves that the list is raised file by file while the loop runs.
    EXPECT_TRUE(std::any_of(between.begin(), between.end(), [](int n) { return n > 0 && n < 12; }))
        << "the event loop ran between files";
    ASSERT_TRUE(list.locate("saleid", 10));
    EXPECT_EQ(list.integer("printqty"), 1);
    EXPECT_TRUE(messages.requests().isEmpty());
    // The owner window must be usable again after the export.
    EXPECT_TRUE(owner.isEnabled());
}

TEST_F(ExportPrintImagesTest, theDialogOffersTheNoteStylesAndTheDefaultFolderAndHandsTheChoiceOver) {
    // A second note style with key 9 makes the box offer two, and choosing index 1 must hand back
    // 9.
    connection->execute(
        "insert into pr_printcfg(printcfgid,stylename,DefaultName,MydefineName,remark,PrintFile,"
        "curno,flag,defaultstyle) values(9,'二联','送货单','送货单','','ss_sale2.fr3',2,0,0)");
    PrintImageExportChoice choice;
    QString folderChosen;
    ui::setOpenFileHandler([&](const ui::OpenFileRequest& r) {
        EXPECT_TRUE(r.chooseFolder);
        return folderChosen;
    });
    // The dialog is modal and blocks the call below, so these steps are queued first and run
    // inside its own event loop.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TFrm_Clt_FrxExport1*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // The dialog fills its boxes from a worker and is ready when no worker runs and it is
        // enabled again.
        ASSERT_TRUE(QTest::qWaitFor([&] { return RunningWorkerCount() == 0 && dialog->isEnabled(); }, 5000));
        EXPECT_EQ(dialog->BoxPrintStyle->count(), 2);
        EXPECT_EQ(dialog->BoxPrintStyle->currentText(), "标准送货单");
        EXPECT_EQ(dialog->BoxExportStyle->count(), 8);
        EXPECT_EQ(dialog->Edit_OldPath->text(), folder.file("导出打印图片") + "/");
        // The handler still answers an empty folder, as when nothing was chosen; after that comes
        // a path of 501 characters. Each gets its own message, and a usable folder gets a slash at
        // its end.
        dialog->Edit_OldPathRightButtonClick();
        EXPECT_EQ(messages.lastText(), "导出路径不能为空，请重新选择！");
        folderChosen = QString(501, QChar(u'a'));
        dialog->Edit_OldPathRightButtonClick();
        EXPECT_EQ(messages.lastText(), "导出路径太长，请重新选择！");
        folderChosen = folder.file("out");
        dialog->Edit_OldPathRightButtonClick();
        EXPECT_EQ(dialog->Edit_OldPath->text(), folder.file("out") + "/");
        dialog->BoxPrintStyle->setCurrentIndex(1);
        dialog->BoxExportStyle->setCurrentIndex(7);
        dialog->BitBtn2->click();
    });
    choice = ChoosePrintImageExport(nullptr);
    EXPECT_TRUE(choice.confirmed);
    EXPECT_EQ(choice.printcfgid, 9);
    EXPECT_EQ(choice.formatIndex, 7);
    EXPECT_EQ(choice.folder, folder.file("out") + "/");
}

} // namespace
