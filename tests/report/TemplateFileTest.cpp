#include "NoteFixture.h"

#include "platform/report/BarcodeObject.h"
#include "platform/report/CheckBoxObject.h"
#include "platform/report/LineObject.h"
#include "platform/report/PictureObject.h"
#include "platform/report/RichTextObject.h"
#include "platform/report/TemplateFile.h"
#include "platform/report/TextObject.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace report;
using namespace reporttest;

namespace {

// A template whose every property differs from its default.
ReportTemplate everyProperty() {
    ReportTemplate t;
    t.printerName = QStringLiteral("仓库打印机");
    ReportPage& page = t.addPage();
    page.name = QStringLiteral("标签页");
    page.paperSize = {241, 93};
    page.orientation = QPageLayout::Landscape;
    page.margins = {5, 6, 7, 8};
    Band& band = page.addBand(BandType::GroupHeader, QStringLiteral("GroupHeader1"), 12.5);
    band.stretch = band.keepTogether = band.startNewPage = true;
    band.dataSet = QStringLiteral("frxDBDataset2");
    band.condition = QStringLiteral("frxDBDataset2.\"类别\"");
    auto* text = band.add<TextObject>();
    text->name = QStringLiteral("Memo1");
    text->rect = {1.5, 2.5, 30, 6};
    text->visible = false;
    text->frame = {Frame::Left | Frame::Bottom, 1.5, QColor(Qt::red)};
    text->fill = QColor(0, 128, 0);
    text->font = {QStringLiteral("黑体"), 12, true, true, true, QColor(Qt::blue)};
    text->alignment = Qt::AlignRight | Qt::AlignBottom;
    text->wordWrap = false;
    text->stretch = StretchMode::Max;
    text->format = {DisplayFormat::Kind::Date, QStringLiteral("yyyy-MM-dd")};
    text->text = QStringLiteral("第一行\n<&>\"'[Page]");
    auto* line = band.add<LineObject>();
    line->lineWidth = 2;
    line->color = Qt::gray;
    line->rect = {0, 0, 0, 10};
    auto* picture = band.add<PictureObject>();
    picture->image = QImage(QSize(4, 3), QImage::Format_RGB32);
    picture->image.fill(Qt::yellow);
    picture->keepAspectRatio = false;
    auto* barcode = band.add<BarcodeObject>();
    barcode->symbology = QStringLiteral("qrcode");
    barcode->showText = false;
    barcode->text = QStringLiteral("[frxDBDataset2.\"编号\"]");
    band.add<RichTextObject>()->text = QStringLiteral("<p><b>粗</b></p>");
    auto* check = band.add<CheckBoxObject>();
    check->mark = CheckBoxObject::Mark::Cross;
    check->color = Qt::darkRed;
    check->text = QStringLiteral("1");
    return t;
}

TEST(TemplateFile, savesAndLoadsEveryPropertyUnchanged) {
    const ReportTemplate original = everyProperty();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ss_sale1.fr3"));
    ASSERT_EQ(saveTemplate(path, original), "");
    ReportTemplate loaded;
    ASSERT_EQ(loadTemplate(path, loaded), "");
    EXPECT_EQ(templateToXml(loaded), templateToXml(original));

    const auto* text = loaded.find<TextObject>(QStringLiteral("memo1"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text, "第一行\n<&>\"'[Page]");
    EXPECT_EQ(text->alignment, Qt::AlignRight | Qt::AlignBottom);
    EXPECT_EQ(text->font.color, QColor(Qt::blue));
    EXPECT_EQ(text->format.kind, DisplayFormat::Kind::Date);
    EXPECT_EQ(loaded.pages[0].orientation, QPageLayout::Landscape);
    EXPECT_EQ(loaded.pages[0].bands[0].condition, "frxDBDataset2.\"类别\"");
    const auto& picture = static_cast<const PictureObject&>(*loaded.pages[0].bands[0].objects[2]);
    EXPECT_EQ(picture.image.size(), QSize(4, 3));
    EXPECT_EQ(picture.image.pixelColor(1, 1), QColor(Qt::yellow));
}

TEST(TemplateFile, theFixtureSurvivesARoundTrip) {
    ReportTemplate first, second;
    ASSERT_EQ(loadTemplate(fixturePath(QStringLiteral("note.fr3")), first), "");
    ASSERT_EQ(first.pages.size(), 1u);
    EXPECT_EQ(first.pages[0].bands.size(), 7u);
    ASSERT_EQ(parseTemplate(templateToXml(first), second), "");
    EXPECT_EQ(templateToXml(second), templateToXml(first));
}

// Characters XML cannot hold (a lone surrogate, as a UTF-16 template can carry; control characters) are
// refused by name, and the file saved before stays as it was.
TEST(TemplateFile, aTextThatXmlCannotHoldIsRefusedAndTheOldFileKept) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ss_sale1.fr3"));
    ASSERT_EQ(saveTemplate(path, everyProperty()), "");
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray before = saved.readAll();
    saved.close();
    const struct {
        QString text;
        const char* named;
    } cases[] = {{QStringLiteral("第一\v行"), "U+000B"},
                 {QStringLiteral("a") + QChar(0xD842) + QStringLiteral("b"), "U+D842"},
                 {QStringLiteral("x") + QChar(0xDFB7), "U+DFB7"},
                 {QStringLiteral("\x01"), "U+0001"},
                 {QString(QChar(0xFFFF)), "U+FFFF"}};
    for (const auto& c : cases) {
        ReportTemplate t = everyProperty();
        t.find<TextObject>(QStringLiteral("Memo1"))->text = c.text;
        const QString error = saveTemplate(path, t);
        EXPECT_TRUE(error.contains(QStringLiteral("ss_sale1.fr3")) &&
                    error.contains(QStringLiteral("Memo1")) && error.contains(QLatin1String(c.named)))
            << error.toStdString();
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(saved.readAll(), before) << c.named;
        saved.close();
    }
    ReportTemplate named = everyProperty();
    named.pages[0].bands[0].name = QStringLiteral("Group\x02");
    EXPECT_TRUE(saveTemplate(path, named).contains(QStringLiteral("U+0002")));
    ReportTemplate printer = everyProperty();
    printer.printerName = QStringLiteral("仓库\x1b");
    EXPECT_TRUE(
        saveTemplate(path, printer).contains(QStringLiteral("打印机名称含有不能写入模板的字符 U+001B")));
}

TEST(TemplateFile, keepsTabsLineFeedsAndCharactersBeyondTheBasicPlane) {
    ReportTemplate t = everyProperty();
    const QString text = QStringLiteral("𠮷野家\t第一行\n第二行");
    t.find<TextObject>(QStringLiteral("Memo1"))->text = text;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ss_sale1.fr3"));
    ASSERT_EQ(saveTemplate(path, t), "");
    ReportTemplate loaded;
    ASSERT_EQ(loadTemplate(path, loaded), "");
    EXPECT_EQ(loaded.find<TextObject>(QStringLiteral("Memo1"))->text, text);
}

TEST(TemplateFile, aMissingFileGivesAnEmptyTemplateWithoutError) {
    ReportTemplate t = everyProperty();
    EXPECT_EQ(loadTemplate(QStringLiteral("/nonexistent/ss_sale9.fr3"), t), "");
    EXPECT_TRUE(t.isEmpty());
    EXPECT_TRUE(t.printerName.isEmpty());
}

struct BadFile {
    const char* name;
    const char* content;
};

void PrintTo(const BadFile& c, std::ostream* os) {
    *os << c.name;
}

class UnreadableTemplates : public ::testing::TestWithParam<BadFile> {};

TEST_P(UnreadableTemplates, giveAReasonAndAnEmptyTemplate) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.fr3"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(GetParam().content);
    f.close();
    ReportTemplate t = everyProperty();
    const QString error = loadTemplate(path, t);
    EXPECT_TRUE(error.contains(QStringLiteral("bad.fr3"))) << error.toStdString();
    EXPECT_TRUE(t.isEmpty());
}

const BadFile BadFiles[] = {
    {"notXml", "\x01\x02 binary"},
    {"emptyFile", ""},
    {"otherReportFormat", "<?xml version=\"1.0\"?><TfrxReport Version=\"6.9\"/>"},
    {"noFormatMarker", "<Report version=\"1\"/>"},
    {"newerVersion", "<Report format=\"KvxReportTemplate\" version=\"2\"/>"},
    {"cutOff", "<Report format=\"KvxReportTemplate\" version=\"1\"><Page><Band type=\"MasterData\">"},
};

INSTANTIATE_TEST_SUITE_P(TemplateFile, UnreadableTemplates, ::testing::ValuesIn(BadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TemplateFile, unknownElementsAreSkipped) {
    ReportTemplate t;
    ASSERT_EQ(parseTemplate("<Report format=\"KvxReportTemplate\" version=\"1\"><Extra/><Page><Band "
                            "type=\"Summary\"><Gauge/><Text name=\"A\">x</Text></Band></Page></Report>",
                            t),
              "");
    ASSERT_EQ(t.pages.at(0).bands.at(0).objects.size(), 1u);
    EXPECT_EQ(t.pages[0].bands[0].type, BandType::Summary);
}

TEST(TemplateFile, loadingAReportDropsItsEarlierTemplateAndPages) {
    NoteData data(3);
    NoteReport note(data);
    note.report.prepare();
    ASSERT_EQ(note.report.prepared().pageCount(), 1);
    EXPECT_EQ(note.report.loadFromFile(QStringLiteral("/nonexistent/x.fr3")), "");
    EXPECT_TRUE(note.report.reportTemplate().isEmpty());
    EXPECT_TRUE(note.report.prepared().isEmpty());
    note.report.prepare();
    EXPECT_TRUE(note.report.prepared().isEmpty());
}

} // namespace

namespace {

// A template of one band holding the given objects' XML.
QByteArray bandTemplate(const QByteArray& prolog, const QByteArray& objects) {
    return prolog + "<Report format=\"KvxReportTemplate\" version=\"1\"><Page><Band type=\"MasterData\">" +
           objects + "</Band></Page></Report>";
}

// The PNG of a one-bit picture of this size, in base64: small as a file, large once decoded.
QByteArray pictureOfSize(int width, int height) {
    QImage image(width, height, QImage::Format_Mono);
    image.fill(0);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png.toBase64();
}

} // namespace

// Files made to take gigabytes once read are refused as they are read, with the reason, and leave the
// template empty; a file of the same kind within the bounds reads.
TEST(TemplateFile, hostileFilesAreRefusedWithinTheTemplateBudget) {
    QByteArray references;
    for (int i = 0; i < 250000; ++i)
        references += "&e;";
    const QByteArray entityBomb = bandTemplate("<?xml version=\"1.0\"?><!DOCTYPE Report [<!ENTITY e \"" +
                                                   QByteArray(4000, 'x') + "\">]>",
                                               "<Text name=\"T\">" + references + "</Text>");
    const QByteArray bigPicture = pictureOfSize(5000, 5000);
    QByteArray forty;
    for (int i = 0; i < 40; ++i)
        forty += "<Picture name=\"P" + QByteArray::number(i) + "\">" + bigPicture + "</Picture>";
    const QByteArray pictures = bandTemplate({}, forty);
    // Texts count with pictures in one budget, shown here on a small one.
    const qint64 small = 8 << 20;
    const QByteArray longText = bandTemplate({}, "<Text name=\"T\">" + QByteArray(3 << 20, 'x') + "</Text>");
    QByteArray manyObjects;
    for (int i = 0; i < 20000; ++i)
        manyObjects +=
            "<Line name=\"L" + QByteArray::number(i) + "\" color=\"" + QByteArray(200, 'x') + "\"/>";
    const QByteArray textAndPicture =
        bandTemplate({}, "<Picture name=\"P\">" + pictureOfSize(1200, 1200) + "</Picture><Text name=\"T\">" +
                             QByteArray(1 << 20, 'x') + "</Text>");

    struct Case {
        const char* what;
        QByteArray xml;
        const char* reason;
        qint64 budget = TemplateMemoryBudget;
    };
    const Case cases[] = {
        {"an internal entity referenced 250,000 times", entityBomb, "DOCTYPE"},
        {"a DOCTYPE without entities", bandTemplate("<!DOCTYPE Report>", "<Text name=\"T\">x</Text>"),
         "DOCTYPE"},
        {"forty pictures of 5000x5000", pictures, "超出上限"},
        {"a text past the budget", longText, "超出上限", small},
        {"objects whose attributes pass the budget", bandTemplate({}, manyObjects), "超出上限", small},
        {"a picture and a text that pass it together", textAndPicture, "超出上限", small},
    };
    for (const Case& c : cases) {
        ReportTemplate t = everyProperty();
        const QString error = parseTemplate(c.xml, t, nullptr, c.budget);
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << c.what << ": " << error.toStdString();
        EXPECT_TRUE(t.isEmpty()) << c.what;
    }

    // One such picture, and a text of a few megabytes, are within the budget.
    ReportTemplate t;
    ASSERT_EQ(
        parseTemplate(bandTemplate({}, "<Picture name=\"P\">" + bigPicture + "</Picture><Text name=\"T\">" +
                                           QByteArray(4 << 20, 'x') + "</Text>"),
                      t),
        "");
    const auto* picture = t.find<PictureObject>(QStringLiteral("P"));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->image.size(), QSize(5000, 5000));
    EXPECT_EQ(t.find<TextObject>(QStringLiteral("T"))->text.size(), 4 << 20);
}

// A template whose expression nests deeper than any template needs (16 KB of brackets killed every print of
// a note) does not read as a template, and says where; the same text below the bound reads.
TEST(TemplateFile, anExpressionNestedTooDeeplyIsRefusedByItsObject) {
    const auto brackets = [](int n) { return QByteArray(n, '(') + "1" + QByteArray(n, ')'); };
    const struct {
        const char* what;
        QByteArray xml;
        const char* where;
    } cases[] = {
        {"a text", bandTemplate({}, "<Text name=\"Memo7\">合计 [" + brackets(8000) + "]</Text>"), "Memo7"},
        {"a barcode",
         bandTemplate({}, "<Barcode name=\"Code1\">[" + QByteArray(100000, '-') + "1]</Barcode>"), "Code1"},
        {"a group condition",
         "<Report format=\"KvxReportTemplate\" version=\"1\"><Page><Band type=\"GroupHeader\" "
         "name=\"GroupHeader1\" condition=\"" +
             brackets(8000) + "\"/></Page></Report>",
         "GroupHeader1"},
    };
    for (const auto& c : cases) {
        ReportTemplate t = everyProperty();
        const QString error = parseTemplate(c.xml, t);
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.where))) << c.what << ": " << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("嵌套"))) << c.what << ": " << error.toStdString();
        EXPECT_TRUE(t.isEmpty()) << c.what;
    }
    ReportTemplate t;
    EXPECT_EQ(parseTemplate(bandTemplate({}, "<Text name=\"Memo7\">[" + brackets(100) + "] [(]</Text>"), t),
              "");
}
