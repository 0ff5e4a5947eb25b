#include "NoteFixture.h"

#include "platform/report/PdfExport.h"
#include "platform/report/TextObject.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace report;
using namespace reporttest;

namespace {

// The text poppler's pdftotext reads from the file, without white space (it places spaces by the gaps).
QString extractedText(const QString& pdfPath) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdfPath, QStringLiteral("-")});
    if (!process.waitForFinished(20000) || process.exitCode() != 0)
        return QStringLiteral("pdftotext failed: ") + QString::fromUtf8(process.readAllStandardError());
    return QString::fromUtf8(process.readAllStandardOutput())
        .remove(QRegularExpression(QStringLiteral("\\s")));
}

QString withoutSpaces(QString text) {
    return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

// Characters the CJK faces draw with a glyph they share with a radical or a compatibility form, digits that
// shaping replaces, a character outside the basic plane, bold and italic next to regular text, on two pages.
TEST(PdfText, everyTextDrawnComesOutOfTheFileAsItWentIn) {
    NoteData data(40);
    data.header.clearRows();
    data.header.addRow({QStringLiteral("SH20240301001"), QStringLiteral("户 金 日 月 大 页 行"),
                        QDate(2024, 3, 1), QStringLiteral("𠮷野家 x1y2")});
    for (const char* name : {"户口本", "金日月大页行", "Office365 A4纸", "𠮷祥 No.7"})
        data.details.addRow({QString::fromUtf8(name), 3, 2.5, 7.5, QStringLiteral("五金")});
    NoteReport note(data);
    note.report.prepare();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("note.pdf"));
    ASSERT_EQ(note.report.exportToPdf(path), "");

    const QString text = extractedText(path);
    ASSERT_EQ(note.report.prepared().pageCount(), 2);
    int checked = 0;
    for (const PreparedPage& page : note.report.prepared().pages)
        for (const PreparedItem& item : page.items)
            if (item.object->kind() == ObjectKind::Text && !item.content.isEmpty()) {
                EXPECT_TRUE(text.contains(withoutSpaces(item.content))) << item.content.toStdString();
                ++checked;
            }
    EXPECT_GT(checked, 200);
    for (const char* drawn : {"户金日月大页行", "SH20240301001", "𠮷野家x1y2", "Office365A4纸"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(drawn))) << drawn;
    EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("[\\x{2E80}-\\x{2FDF}]"))))
        << "no radicals: " << text.toStdString();
}

// Exporting the same texts again learns their glyphs from how they were laid out the first time: the second
// file says the same texts, ligatures and characters beyond the basic plane among them.
TEST(PdfText, textsExportedAgainComeOutOfTheFileAsTheFirstTime) {
    NoteData data(0);
    data.header.clearRows();
    data.header.addRow({QStringLiteral("SH20240301003"), QStringLiteral("Fluffy Waffle 𠮷祥"),
                        QDate(2024, 3, 2), QStringLiteral("efficient offer")});
    data.details.addRow({QStringLiteral("Affix 户口 fjord"), 1, 2.5, 2.5, QStringLiteral("五金")});
    NoteReport note(data);
    note.report.prepare();
    QTemporaryDir dir;
    QStringList texts;
    for (const char* name : {"first.pdf", "again.pdf"}) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        ASSERT_EQ(note.report.exportToPdf(path), "");
        texts << extractedText(path);
    }
    EXPECT_EQ(texts[1], texts[0]);
    for (const char* drawn : {"FluffyWaffle𠮷祥", "efficientoffer", "Affix户口fjord"})
        EXPECT_TRUE(texts[1].contains(QString::fromUtf8(drawn))) << drawn << " in " << texts[1].toStdString();
}

// Texts of several lines, broken by hand and by the width of their cell, on a single-line object and beside
// a combining mark (learnt from the runs the painter hands the writer).
TEST(PdfText, textsOfSeveralLinesComeOutOfTheFileAsTheyWentIn) {
    NoteData data(0);
    data.header.clearRows();
    data.header.addRow(
        {QStringLiteral("SH20240301002"), QStringLiteral("华南\n五金"), QDate(2024, 3, 1), QString()});
    data.details.addRow({QStringLiteral("第一行\n第二行"), 1, 2.5, 2.5, QStringLiteral("五金")});
    data.details.addRow({QStringLiteral("很长的名称很长的名称很长的名称很长的名称很长的名称很长的名称尾"), 2,
                         2.5, 5.0, QStringLiteral("五金")});
    data.details.addRow({QStringLiteral("Cafe\u0301 五金"), 3, 2.5, 7.5, QStringLiteral("五金")});
    NoteReport note(data);
    note.report.find<TextObject>(QStringLiteral("Customer"))->wordWrap = false;
    note.report.prepare();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lines.pdf"));
    ASSERT_EQ(note.report.exportToPdf(path), "");

    const QString text = extractedText(path);
    for (const char* drawn : {"客户名称：华南五金", "第一行第二行",
                              "很长的名称很长的名称很长的名称很长的名称很长的名称很长的名称尾", "五金"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(drawn))) << drawn << " in " << text.toStdString();
}

} // namespace
