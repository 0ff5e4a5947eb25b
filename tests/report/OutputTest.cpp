#include "NoteFixture.h"

#include "platform/report/BarcodePainter.h"
#include "platform/report/CheckBoxObject.h"
#include "platform/report/PageImage.h"
#include "platform/report/PdfExport.h"
#include "platform/report/PreviewDialog.h"
#include "platform/report/ReportPrinter.h"
#include "platform/report/TextObject.h"
#include "platform/ui/SaveFileDialog.h"
#include "support/MessageRecorder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QPainter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace report;
using namespace reporttest;

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The first page of the report's PDF as a PDF viewer draws it (poppler at 100 dpi, in greys); a null image
// when it cannot be drawn.
QImage popplerPage(const PreparedReport& report) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.pdf"));
    if (!exportPdf(report, path).isEmpty())
        return {};
    QProcess poppler;
    poppler.start(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-gray"),
                   QStringLiteral("-singlefile"), path, dir.filePath(QStringLiteral("p"))});
    if (!poppler.waitForFinished(20000) || poppler.exitCode() != 0) {
        ADD_FAILURE() << poppler.readAllStandardError().data();
        return {};
    }
    return QImage(dir.filePath(QStringLiteral("p.pgm")));
}

int greyAt(const QImage& page, double xMm, double yMm) {
    return qGray(page.pixel(qRound(xMm / 25.4 * 100), qRound(yMm / 25.4 * 100)));
}

TEST(PdfExport, writesOnePdfPagePerPreparedPageWithTheFontsEmbedded) {
    NoteData data(30);
    NoteReport note(data);
    note.report.prepare();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("note.pdf"));
    ASSERT_EQ(note.report.exportToPdf(path), "");
    const QByteArray pdf = readAll(path);
    ASSERT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "), 2);
    EXPECT_TRUE(pdf.contains("/FontFile")) << "fonts are embedded";
}

// The frames as a PDF viewer draws them (poppler at 100 dpi): each side it has is dark along its whole
// length, and the inside stays clear, for a frame of four sides as for one of some sides only.
TEST(PdfExport, framesComeOutAsTheirSidesWithTheInsideClear) {
    const struct {
        QRectF rect;
        int sides;
    } frames[] = {{{20, 20, 60, 30}, Frame::All},
                  {{80, 20, 40, 30}, Frame::All}, // shares its left side with the first
                  {{20, 70, 60, 30}, Frame::Left | Frame::Top},
                  {{100, 70, 30, 30}, Frame::Right | Frame::Bottom | Frame::Top}};
    PreparedReport report;
    report.pages.push_back({QSizeF(210, 297), QPageLayout::Portrait, {}});
    for (const auto& f : frames) {
        auto object = std::make_shared<TextObject>();
        object->frame.sides = f.sides;
        object->frame.width = 2;
        report.pages.front().items.push_back({object, f.rect, QString()});
    }
    const QImage page = popplerPage(report);
    ASSERT_FALSE(page.isNull());
    const auto grey = [&](double xMm, double yMm) { return greyAt(page, xMm, yMm); };
    for (const auto& f : frames) {
        const QRectF& r = f.rect;
        EXPECT_GT(grey(r.center().x(), r.center().y()), 200) << "inside of " << f.sides;
        const struct {
            int side;
            QPointF at;
        } sides[] = {{Frame::Left, {r.left(), r.center().y()}},
                     {Frame::Right, {r.right(), r.center().y()}},
                     {Frame::Top, {r.center().x(), r.top()}},
                     {Frame::Bottom, {r.center().x(), r.bottom()}}};
        for (const auto& s : sides) {
            if (f.sides & s.side) {
                for (const double t : {0.1, 0.5, 0.9}) {
                    const QPointF along = s.side == Frame::Left || s.side == Frame::Right
                                              ? QPointF(s.at.x(), r.top() + t * r.height())
                                              : QPointF(r.left() + t * r.width(), s.at.y());
                    EXPECT_LT(grey(along.x(), along.y()), 100) << "side " << s.side << " of " << f.sides;
                }
            } else {
                EXPECT_GT(grey(s.at.x(), s.at.y()), 200) << "no side " << s.side << " of " << f.sides;
            }
        }
    }
}

// Ticked boxes show their marks over or beside frames of any colour, and an unticked one stays clear.
TEST(PdfExport, checkBoxesShowTheirMarks) {
    const struct {
        QRectF rect;
        CheckBoxObject::Mark mark;
        QColor color;
        const char* content;
        QPointF onMark; // millimetres from the box's top left
    } boxes[] = {{{20, 20, 10, 10}, CheckBoxObject::Mark::Check, Qt::black, "1", {4.6, 8}},
                 {{40, 20, 10, 10}, CheckBoxObject::Mark::Cross, Qt::black, "1", {5, 5}},
                 {{60, 20, 10, 10}, CheckBoxObject::Mark::Cross, Qt::red, "1", {5, 5}},
                 {{80, 20, 10, 10}, CheckBoxObject::Mark::Check, Qt::black, "0", {4.6, 8}}};
    PreparedReport report;
    report.pages.push_back({QSizeF(210, 297), QPageLayout::Portrait, {}});
    for (const auto& b : boxes) {
        auto object = std::make_shared<CheckBoxObject>();
        object->frame.sides = Frame::All;
        object->frame.width = 2;
        object->mark = b.mark;
        object->color = b.color;
        report.pages.front().items.push_back({object, b.rect, QString::fromLatin1(b.content)});
    }
    const QImage page = popplerPage(report);
    ASSERT_FALSE(page.isNull());
    for (const auto& b : boxes) {
        const QPointF at = b.rect.topLeft() + b.onMark;
        const bool ticked = QLatin1String(b.content) == QLatin1String("1");
        if (ticked)
            EXPECT_LT(greyAt(page, at.x(), at.y()), 160) << b.rect.x();
        else
            EXPECT_GT(greyAt(page, at.x(), at.y()), 200) << b.rect.x();
        EXPECT_LT(greyAt(page, b.rect.left(), b.rect.center().y()), 100) << "frame of " << b.rect.x();
    }
}

TEST(PdfExport, writesNoFileForAReportWithoutPagesOrAnUnwritablePath) {
    Report empty;
    QTemporaryDir dir;
    EXPECT_NE(empty.exportToPdf(dir.filePath(QStringLiteral("none.pdf"))), "");
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("none.pdf"))));
    NoteData data(1);
    NoteReport note(data);
    note.report.prepare();
    EXPECT_NE(note.report.exportToPdf(dir.filePath(QStringLiteral("no/such/folder/x.pdf"))), "");
}

TEST(PageImage, drawsThePageAtTheResolutionAsked) {
    NoteData data(3);
    NoteReport note(data);
    note.report.prepare();
    const QImage image = renderPage(note.report.prepared().pages[0], 50.8);
    EXPECT_EQ(image.size(), QSize(420, 594));
    EXPECT_GT(darkPixels(image), 1000) << "text, frames and the barcode are drawn";
}

TEST(Barcode, drawsWhatItsSymbologyEncodesAndNothingElse) {
    const struct {
        const char* symbology;
        const char* data;
        bool drawn;
    } cases[] = {{"code128", "SH20240301001", true},
                 {"qrcode", "送货单 SH001", true},
                 {"ean13", "690123456789", true},
                 {"ean13", "ABC", false},
                 {"nosuch", "1", false},
                 {"code128", "", false}};
    for (const auto& c : cases) {
        QImage image(300, 100, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        BarcodeObject object;
        object.symbology = QString::fromUtf8(c.symbology);
        EXPECT_EQ(paintBarcode(painter, QRectF(0, 0, 300, 100), object, QString::fromUtf8(c.data)), c.drawn)
            << c.symbology << " " << c.data;
        painter.end();
        EXPECT_EQ(darkPixels(image) > 500, c.drawn) << c.symbology << " " << c.data;
    }
}

// Drawn again, a barcode is the same picture, whatever was drawn between.
TEST(Barcode, drawsEachDataAsItsOwnWhateverCameBefore) {
    const auto drawn = [](const char* symbology, const char* data, bool showText) {
        QImage image(300, 100, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        BarcodeObject object;
        object.symbology = QString::fromUtf8(symbology);
        object.showText = showText;
        paintBarcode(painter, QRectF(0, 0, 300, 100), object, QString::fromUtf8(data));
        return image;
    };
    const QImage first = drawn("code128", "SH20240301001", true);
    EXPECT_NE(drawn("code128", "SH20240301002", true), first);
    EXPECT_NE(drawn("code128", "SH20240301001", false), first);
    EXPECT_NE(drawn("code39", "SH20240301001", true), first);
    EXPECT_EQ(drawn("code128", "SH20240301001", true), first);
}

TEST(Printing, noPagesPrintNothing) {
    const PreparedReport none;
    const PrintResult r = printReport(none, {false, QStringLiteral("KvxNoSuchPrinter"), 1});
    EXPECT_EQ(r.status, PrintResult::Status::NoPages);
}

TEST(Printing, withoutAPrinterItFailsAtOnceWithAReason) {
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "this machine has printers";
    NoteData data(1);
    NoteReport note(data);
    note.report.prepare();
    note.report.printOptions().showDialog = false;
    note.report.reportTemplate().printerName = QStringLiteral("KvxNoSuchPrinter");
    QElapsedTimer clock;
    clock.start();
    const PrintResult r = note.report.print();
    EXPECT_EQ(r.status, PrintResult::Status::Failed);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_LT(clock.elapsed(), 5000);
}

TEST(Preview, navigatesAndZoomsThePreparedPages) {
    NoteData data(60);
    NoteReport note(data);
    note.report.prepare();
    PreviewDialog preview(note.report.prepared(), {});
    ASSERT_EQ(preview.pageCount(), 3);
    EXPECT_EQ(preview.statusText(), "第 1 页，共 3 页");
    preview.setCurrentPage(5);
    EXPECT_EQ(preview.currentPage(), 2);
    preview.setCurrentPage(-1);
    EXPECT_EQ(preview.currentPage(), 0);
    preview.setZoom(2.0);
    EXPECT_DOUBLE_EQ(preview.zoom(), 2.0);
    QTemporaryDir dir;
    preview.exportToPdf(dir.filePath(QStringLiteral("p.pdf")));
    EXPECT_TRUE(readAll(dir.filePath(QStringLiteral("p.pdf"))).startsWith("%PDF-"));
    EXPECT_TRUE(preview.statusText().startsWith("已导出"));
}

TEST(Preview, isModalAndOffersTheExportMenuToTheCaller) {
    NoteData data(1);
    NoteReport note(data);
    bool hooked = false;
    note.report.setPreviewHook([&](PreviewDialog& dialog) {
        dialog.exportMenu()->addAction(QStringLiteral("JPG"));
        hooked = dialog.exportMenu()->actions().size() == 2;
        QTimer::singleShot(0, &dialog, [&dialog] {
            EXPECT_TRUE(dialog.isModal());
            dialog.reject();
        });
    });
    note.report.showReport();
    EXPECT_TRUE(hooked);
    EXPECT_EQ(note.report.prepared().pageCount(), 1);
}

// The PDF entry asks through the save-file routine; an existing file is overwritten only when the user says
// so.
TEST(Preview, asksForThePdfFileThroughTheSaveRoutineAndBeforeOverwriting) {
    NoteData data(1);
    NoteReport note(data);
    note.report.prepare();
    PreviewDialog preview(note.report.prepared(), {});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("送货单.pdf"));
    QList<ui::SaveFileRequest> asked;
    const ui::SaveFileHandler previous = ui::setSaveFileHandler([&](const ui::SaveFileRequest& request) {
        asked << request;
        return ui::SaveFileAnswer{path, 1};
    });
    kvxtest::MessageRecorder messages(ui::MessageAnswer::No);
    QAction* pdf = preview.exportMenu()->actions().value(0);
    ASSERT_TRUE(pdf);

    pdf->trigger();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].title, "导出 PDF");
    EXPECT_EQ(asked[0].defaultSuffix, "pdf");
    EXPECT_EQ(asked[0].fileName, "报表.pdf");
    EXPECT_TRUE(messages.requests().isEmpty());
    EXPECT_TRUE(readAll(path).startsWith("%PDF-"));

    QFile::resize(path, 10);
    pdf->trigger();
    EXPECT_EQ(messages.lastText(), "文件名已存在，是否覆盖？");
    EXPECT_EQ(readAll(path).size(), 10) << "kept when the user says no";
    messages.queueAnswer(ui::MessageAnswer::Yes);
    pdf->trigger();
    EXPECT_TRUE(readAll(path).startsWith("%PDF-"));
    ui::setSaveFileHandler(previous);
}

// A keyboard user reaches every command of the preview by Tab, and its keys turn the pages, print and close.
TEST(Preview, everyCommandIsReachedByTabAndByItsKey) {
    NoteData data(60);
    NoteReport note(data);
    note.report.prepare();
    PreviewDialog preview(note.report.prepared(), {});
    ASSERT_EQ(preview.pageCount(), 3);
    preview.show();
    QApplication::setActiveWindow(&preview);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&preview));
    QStringList reached;
    for (int i = 0; i < 20; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (auto* button = qobject_cast<QToolButton*>(QApplication::focusWidget()))
            reached << button->text();
    }
    for (const char* command : {"打印", "导出", "首页", "上一页", "下一页", "末页", "关闭"})
        EXPECT_TRUE(reached.contains(QString::fromUtf8(command))) << command << " not reached by Tab";

    auto* pages = preview.findChild<QScrollArea*>();
    ASSERT_NE(pages, nullptr);
    pages->setFocus();
    const std::pair<Qt::Key, int> turns[] = {
        {Qt::Key_PageDown, 1}, {Qt::Key_End, 2}, {Qt::Key_PageUp, 1}, {Qt::Key_Home, 0}};
    for (const auto& [key, page] : turns) {
        QTest::keyClick(QApplication::focusWidget(), key);
        EXPECT_EQ(preview.currentPage(), page) << QKeySequence(key).toString().toStdString();
    }

    bool printed = false;
    QObject::connect(&preview, &PreviewDialog::printed, [&](const PrintResult&) { printed = true; });
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(printed) << "Ctrl+P did not print";

    QApplication::setActiveWindow(&preview);
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &preview, Qt::Key_Escape);
    EXPECT_FALSE(preview.isVisible());
}

TEST(Preview, showsAReportWithoutPages) {
    const PreparedReport none;
    PreviewDialog preview(none, {});
    EXPECT_EQ(preview.pageCount(), 0);
    EXPECT_EQ(preview.statusText(), "没有页面");
}

} // namespace
