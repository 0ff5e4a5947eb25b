/*
 * Exports a small in-memory table shown in a grid view and checks what the export asks, what it
 * says and what it writes. The fixture builds the table, the view and a message recorder; a
 * SaveAnswer on the stack takes the place of the save dialog and hands over a path and a filter
 * number from 1 to 5, which picks the format. The file is then read back with the sheet readers,
 * parseCsv, two regular expressions or LibreOffice. A SaveAnswer has to be made before
 * ExportGridToFile is called and stay alive until it returns.
 */
#include "shell/GridExport.h"
#include "platform/db/MemTable.h"
#include "platform/ui/GridView.h"
#include "platform/ui/SaveFileDialog.h"
#include "support/MessageRecorder.h"
#include "support/QtPrinters.h"
#include "support/SheetReaders.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QUrl>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using kvxtest::ReadSheet;
using office::CellKind;

namespace {

// Answers the save dialog with a file and a filter, and keeps what it was asked.
class SaveAnswer {
public:
    SaveAnswer(const QString& path, int filter) {
        // The handler holds copies of path and filter but a plain pointer to this object, which it
        // needs for requests, so the object must stay in place until its destructor takes the
        // handler out.
        m_previous = ui::setSaveFileHandler([=, this](const ui::SaveFileRequest& r) {
            requests.append(r);
            return ui::SaveFileAnswer{path, filter};
        });
    }
    // Two answers in one test nest: the later one is destroyed first and hands back the handler of
    // the earlier one.
    ~SaveAnswer() { ui::setSaveFileHandler(m_previous); }
    QList<ui::SaveFileRequest> requests;

private:
    ui::SaveFileHandler m_previous;
};

void addNote(db::MemTable& t, int id, const QString& code, const QString& customer, double amount) {
    t.append();
    t.setValue("saleid", id);
    t.setValue("billcode", code);
    t.setValue("kh_name", customer);
    t.setValue("amt", amount);
    t.post();
}

ui::GridColumn exportColumn(const QString& field, const QString& caption, const QString& format = {}) {
    ui::GridColumn c;
    c.field = field;
    c.caption = caption;
    c.width = 100;
    c.displayFormat = format;
    return c;
}

// One field of a comma text: its text and whether it stood in quotes.
struct CsvField {
    QString text;
    // Stays true after the closing quote. When text cells are written in quotes, this tells the
    // text 007 from the number 7.
    bool quoted = false;
};

// The records of a comma text with '"' quotes (doubled inside), a record ending at a line break outside
// quotes.
QList<QList<CsvField>> parseCsv(const QString& text) {
    // Begins with one record holding one empty field, so last().last() is valid from the first
    // character on.
    QList<QList<CsvField>> records(1, QList<CsvField>(1));
    bool inQuotes = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        CsvField& field = records.last().last();
        if (inQuotes) {
            // A doubled quote has to be tested before a single one, or it would end the field: in
            // "a""b" the second inner quote is added and the field becomes a"b.
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"')
                field.text += text[++i];
            else if (c == u'"')
                inQuotes = false;
            else
                field.text += c;
        } else if (c == u'"') {
            inQuotes = field.quoted = true;
        } else if (c == u',') {
            records.last().append(CsvField());
        } else if (c == u'\n') {
            // The next record is opened as soon as the break is met, so a text ending in a break
            // leaves a blank record over for the check after the loop.
            records.append(QList<CsvField>(1));
        } else if (c != u'\r') {
            field.text += c;
        }
    }
    // A lone empty field without quotes is what a final break leaves behind. An empty text ends
    // here with no records; a last record written as "" is kept.
    if (records.last().size() == 1 && records.last()[0].text.isEmpty() && !records.last()[0].quoted)
        records.removeLast();
    return records;
}

// The page as LibreOffice Calc opens it, saved as a comma text in UTF-8 with every text cell in quotes;
// empty with *error set when LibreOffice could not convert it.
QList<QList<CsvField>> readByLibreOffice(const QString& soffice, const QString& page, QString* error) {
    // Declared before the process and the csv file, so it is destroyed after them. The folder goes
    // with it, so the csv has to be read before returning.
    QTemporaryDir work;
    QProcess office;
    office.setProcessChannelMode(QProcess::MergedChannels);
    // A profile of its own keeps the run apart from a LibreOffice already open and from the user's
    // settings. The input filter makes Calc open the page, where HTML would otherwise go to
    // Writer. 44 and 34 are the character codes of the comma and the quote, which parseCsv looks
    // for.
    office.start(soffice, {QStringLiteral("-env:UserInstallation=") +
                               QUrl::fromLocalFile(work.filePath(QStringLiteral("profile"))).toString(),
                           QStringLiteral("--headless"), QStringLiteral("--norestore"),
                           QStringLiteral("--infilter=HTML (StarCalc)"), QStringLiteral("--convert-to"),
                           QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true,false,true"),
                           QStringLiteral("--outdir"), work.path(), page});
    // LibreOffice makes its profile at the first start, which takes minutes on a loaded machine.
    if (!office.waitForFinished(280000))
        office.kill();
    // The output takes the page's name with the last suffix replaced, 单据.html giving 单据.csv. A
    // missing csv is the sign of failure, whether the program did not start, ran out of time or
    // could not convert the page.
    QFile csv(work.filePath(QFileInfo(page).completeBaseName() + QStringLiteral(".csv")));
    if (!csv.open(QIODevice::ReadOnly)) {
        *error = QString::fromUtf8(office.readAll());
        return {};
    }
    return parseCsv(QString::fromUtf8(csv.readAll()));
}

class GridExportTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QWidget window;
    ui::GridView* view = new ui::GridView(&window);
    db::MemTable notes;
    kvxtest::MessageRecorder messages;

    void SetUp() override {
        window.setWindowTitle(QStringLiteral("单据查询"));
        notes.open({{"saleid", db::FieldType::Integer},
                    {"billcode", db::FieldType::Text},
                    {"kh_name", db::FieldType::Text},
                    {"amt", db::FieldType::Number}});
        // The amounts cover a thousands separator, a zero and a third decimal. In descending order
        // they are 1234.5, 88.125, 0, which differs from the stored order, as the sorting test
        // needs.
        addNote(notes, 1, "SH-001", QStringLiteral("上海某某有限公司"), 1234.5);
        addNote(notes, 2, "SH-002", QStringLiteral("北京贸易公司"), 0);
        addNote(notes, 3, "SH-003", QStringLiteral("广州五金店"), 88.125);
        notes.mergeChangeLog();
        view->setTable(&notes);
        ui::GridColumnConfig config;
        // Tests address cells by this order: 0 is the bill code, 1 the customer, 2 the amount.
        // saleid has no column and so is not exported.
        config.columns = {exportColumn("billcode", QStringLiteral("单据编号")),
                          exportColumn("kh_name", QStringLiteral("客户名称")),
                          exportColumn("amt", QStringLiteral("金额"), "#,##0.00")};
        view->setColumnConfig(config);
    }
    QString file(const QString& name) const { return dir.filePath(name); }
};

// The check for rows comes before the dialog, so the save handler is not called.
TEST_F(GridExportTest, anEmptyGridSaysThereIsNoData) {
    notes.close();
    SaveAnswer answer(file("x.xlsx"), 1);
    ExportGridToFile(&window, view);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("当前无数据！")});
    EXPECT_TRUE(answer.requests.isEmpty());
}

TEST_F(GridExportTest, proposesTheWindowTitleAndTheTimeWithTheFiveFormats) {
    SaveAnswer answer({}, 0);
    ExportGridToFile(&window, view);
    ASSERT_EQ(answer.requests.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^单据查询_\\d{14}$"))
                    .match(answer.requests[0].fileName)
                    .hasMatch())
        << answer.requests[0].fileName.toStdString();
    EXPECT_EQ(answer.requests[0].defaultSuffix, QStringLiteral("XLSX"));
    EXPECT_EQ(answer.requests[0].filters.size(), 5);
    // The list counts from 0 and the answer's filter from 1, so filters[1] is the format that
    // filter 2 writes.
    EXPECT_TRUE(answer.requests[0].filters[1].startsWith(QStringLiteral("Excel2003 文件")));
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(GridExportTest, aGridOnATabPageAddsThePageCaption) {
    QTabWidget tabs(&window);
    QWidget* page = new QWidget;
    tabs.addTab(page, QStringLiteral("明细"));
    view->setParent(page);
    SaveAnswer answer({}, 0);
    ExportGridToFile(&window, view);
    ASSERT_EQ(answer.requests.size(), 1);
    EXPECT_TRUE(answer.requests[0].fileName.startsWith(QStringLiteral("单据查询_明细_")));
    // The newer handler takes the requests from here on. Without a window the name has neither
    // title nor page caption and starts with the underscore, though the view is still on the tab
    // page.
    SaveAnswer noCaption({}, 0);
    ExportGridToFile(nullptr, view);
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^_\\d{14}$")).match(noCaption.requests[0].fileName).hasMatch());
}

TEST_F(GridExportTest, writesTheRowsAndSaysWhere) {
    const QString path = file(QStringLiteral("单据.xlsx"));
    // Blanks around the path are trimmed: the message and the file both use it without them.
    SaveAnswer answer(QStringLiteral("  ") + path + QStringLiteral(" "), 1);
    ExportGridToFile(&window, view);
    EXPECT_EQ(messages.lastText(), QStringLiteral("导出成功！已保存到本机电脑上：") + path);
    const QList<ReadSheet> sheets = kvxtest::readXlsx(path);
    ASSERT_EQ(sheets.size(), 1);
    ASSERT_EQ(sheets[0].rows.size(), 4);
    EXPECT_EQ(sheets[0].at(0, 1).text, QStringLiteral("客户名称"));
    EXPECT_EQ(sheets[0].at(1, 1).text, QStringLiteral("上海某某有限公司"));
    EXPECT_EQ(sheets[0].at(1, 2).kind, CellKind::Number);
    EXPECT_DOUBLE_EQ(sheets[0].at(1, 2).number, 1234.5);
    EXPECT_EQ(sheets[0].at(1, 2).format, QStringLiteral("#,##0.00"));
}

TEST_F(GridExportTest, exportsInTheSortedOrderOfTheView) {
    view->sortByColumn(2, Qt::DescendingOrder);
    const QString path = file("sorted.xls");
    SaveAnswer answer(path, 2);
    ExportGridToFile(&window, view);
    const QList<ReadSheet> sheets = kvxtest::readXls(path);
    ASSERT_EQ(sheets.size(), 1);
    ASSERT_EQ(sheets[0].rows.size(), 4);
    // By falling amount the bills are SH-001, SH-003, SH-002; in stored order row 2 would be
    // SH-002.
    EXPECT_EQ(sheets[0].at(1, 0).text, QStringLiteral("SH-001"));
    EXPECT_EQ(sheets[0].at(2, 0).text, QStringLiteral("SH-003"));
    EXPECT_DOUBLE_EQ(sheets[0].at(2, 2).number, 88.125);
    EXPECT_EQ(sheets[0].at(3, 1).text, QStringLiteral("北京贸易公司"));
}

TEST_F(GridExportTest, aGridWithRowCheckBoxesExportsOnlyTheTickedRows) {
    view->setRowCheckBoxes(true);
    // Row 2 is ticked before row 0, yet the file must follow the grid and not the order of
    // ticking.
    view->selectionModel()->select(view->model()->index(2, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    view->selectionModel()->select(view->model()->index(0, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const QString path = file("ticked.txt");
    SaveAnswer answer(path, 3);
    ExportGridToFile(&window, view);
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // sliced(3) drops the three bytes of the UTF-8 byte order mark. Comma text carries the number
    // as shown: 88.125 becomes 88.13, and 1,234.50 needs quotes because of its comma.
    EXPECT_EQ(QString::fromUtf8(written.readAll().sliced(3)),
              QStringLiteral("单据编号,客户名称,金额\r\nSH-001,上海某某有限公司,\"1,234.50\"\r\n"
                             "SH-003,广州五金店,88.13\r\n"));
}

TEST_F(GridExportTest, givesTheFileTheExtensionOfTheChosenFormat) {
    SaveAnswer answer(file("list"), 5);
    ExportGridToFile(&window, view);
    EXPECT_TRUE(QFileInfo::exists(file("list.xml")));
    EXPECT_EQ(kvxtest::readXmlSpreadsheet(file("list.xml")).value(0).rows.size(), 4);
    // A suffix of another format is replaced: page.txt with filter 4 becomes page.html.
    SaveAnswer other(file("page.txt"), 4);
    ExportGridToFile(&window, view);
    EXPECT_TRUE(QFileInfo::exists(file("page.html")));
}

// LibreOffice Calc opening the HTML page, as a spreadsheet a user opens it with.
TEST_F(GridExportTest, aSpreadsheetOpeningTheHtmlPageReadsEachTextAsWritten) {
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    // Many of these would change if a spreadsheet guessed their type: formulas, 007 into 7, 1/2
    // into a date, eighteen digits into a rounded double. The rest try line breaks, blanks and
    // markup. A null read means the text must come back unchanged. The others name the change
    // expected: \r\n and a lone \r become \n, a break at the very start or end is lost, and a tab
    // in a text of one line becomes a blank.
    const struct {
        const char* text;
        const char* read; // what LibreOffice reads where it is not the text as written
    } cases[] = {
        {"=1+1", nullptr},
        {"=HYPERLINK(\"http://example.com\",\"点这里\")", nullptr},
        {"=cmd|' /C calc'!A0", nullptr},
        {"+1+1", nullptr},
        {"-2+3", nullptr},
        {"@SUM(1,2)", nullptr},
        {"'引号开头", nullptr},
        {"007", nullptr},
        {"000123", nullptr},
        {"440101199001011234", nullptr},
        {"6901234567892", nullptr},
        {"-12.5", nullptr},
        {"1,234.50", nullptr},
        {"2023-08-29", nullptr},
        {"1/2", nullptr},
        {"50%", nullptr},
        {"TRUE", nullptr},
        {"两行\n文字", nullptr},
        {"三行\r\n\r\n中间空行", "三行\n\n中间空行"},
        {"回车\r换行", "回车\n换行"},
        {"a   b", nullptr},
        {"  前导空格", nullptr},
        {"尾随空格  ", nullptr},
        {" ", nullptr},
        {"行首\n  缩进 两格 ", nullptr},
        {"全角\u3000\u3000空格", nullptr},
        {"不换行\u00a0空格", nullptr},
        {"<b>粗体</b> & \"引号\" &amp;", nullptr},
        {"\n前面换行", "前面换行"},
        {"后面换行\n", "后面换行"},
        {"制表\t符", "制表 符"},
        {"制表\t符\n两行", nullptr},
    };
    ui::GridColumnConfig config = view->columnConfig();
    config.columns[1].caption = QStringLiteral("=客户 名称");
    view->setColumnConfig(config);
    // The codes T0, T1 and so on are the keys by which the records read back are matched to their
    // cases.
    for (size_t i = 0; i < std::size(cases); ++i)
        addNote(notes, int(100 + i), QStringLiteral("T%1").arg(i), QString::fromUtf8(cases[i].text), 1234.5);
    const QString page = file(QStringLiteral("单据.html"));
    SaveAnswer answer(page, 4);
    ExportGridToFile(&window, view);
    ASSERT_EQ(messages.lastText(), QStringLiteral("导出成功！已保存到本机电脑上：") + page);
    QString error;
    const QList<QList<CsvField>> read = readByLibreOffice(soffice, page, &error);
    // One caption row, three notes and one record per case. A text with line breaks has to stay
    // inside one record, or the count is off.
    ASSERT_EQ(read.size(), 4 + int(std::size(cases))) << error.toStdString();
    EXPECT_EQ(read[0][1].text, QStringLiteral("=客户 名称"));
    QMap<QString, CsvField> byCode;
    for (const QList<CsvField>& record : read.mid(1)) {
        ASSERT_EQ(record.size(), 3);
        EXPECT_TRUE(record[0].quoted && record[1].quoted) << record[0].text.toStdString();
        EXPECT_FALSE(record[2].quoted) << "the amount stays a number";
        byCode.insert(record[0].text, record[1]);
    }
    EXPECT_EQ(byCode.value(QStringLiteral("SH-001")).text, QStringLiteral("上海某某有限公司"));
    for (size_t i = 0; i < std::size(cases); ++i) {
        // A code that was not read gives a default field, whose quoted is false, so a lost row
        // fails the next check.
        const CsvField field = byCode.value(QStringLiteral("T%1").arg(i));
        EXPECT_TRUE(field.quoted) << cases[i].text << " is read as a text cell";
        EXPECT_EQ(field.text, QString::fromUtf8(cases[i].read ? cases[i].read : cases[i].text))
            << cases[i].text;
    }
}

// The cells of an export as a reader finds them: the spreadsheet formats by their readers, the HTML page by
// its cells (a number is a right-aligned cell not marked as text), the comma text by its fields (a number
// is a field that reads as one).
QList<QList<kvxtest::ReadCell>> readExport(int filter, const QString& path) {
    using kvxtest::ReadCell;
    // value(0) gives an empty sheet when the reader returns none, so a failed read shows up as no
    // rows.
    if (filter == 1)
        return kvxtest::readXlsx(path).value(0).rows;
    if (filter == 2)
        return kvxtest::readXls(path).value(0).rows;
    if (filter == 5)
        return kvxtest::readXmlSpreadsheet(path).value(0).rows;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    QList<QList<ReadCell>> rows;
    if (filter == 3) {
        for (const QList<CsvField>& record : parseCsv(text.startsWith(QChar(0xfeff)) ? text.mid(1) : text)) {
            QList<ReadCell> row;
            for (const CsvField& f : record) {
                bool number = false;
                const double value = QString(f.text).remove(u',').toDouble(&number);
                row.append({f.text.isEmpty() ? CellKind::Empty
                            : number         ? CellKind::Number
                                             : CellKind::Text,
                            f.text,
                            value,
                            {}});
            }
            rows.append(row);
        }
        return rows;
    }
    // The lazy match ends at the first closing tag. The dot does not match a line break, so a row
    // has to stand on one line of the page to be found.
    static const QRegularExpression tr(QStringLiteral("<tr>(.*?)</tr>"));
    static const QRegularExpression td(QStringLiteral("<t[dh]([^>]*)>(.*?)</t[dh]>"));
    for (auto r = tr.globalMatch(text); r.hasNext();) {
        QList<ReadCell> row;
        const QString cells = r.next().captured(1);
        for (auto c = td.globalMatch(cells); c.hasNext();) {
            const auto cell = c.next();
            const QString shown = cell.captured(2).replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
            const bool number = cell.captured(1).contains(QStringLiteral("align=\"right\"")) &&
                                !cell.captured(1).contains(QStringLiteral("mso-number-format"));
            row.append({shown.isEmpty() ? CellKind::Empty
                        : number        ? CellKind::Number
                                        : CellKind::Text,
                        shown,
                        QString(shown).remove(u',').toDouble(),
                        {}});
        }
        rows.append(row);
    }
    return rows;
}

// 导出 of a grouped list writes the group captions, the group summaries in the group rows or in the group
// footers, and the footer line, as the grid shows them, the numbers as numbers, in each of the five formats.
TEST_F(GridExportTest, aGroupedGridKeepsItsGroupCaptionsSummariesAndTotalsInEveryFormat) {
    // Gives one customer two notes, so its group sums to 1234.5 + 100 = 1334.5 and the whole list
    // to 1422.625.
    addNote(notes, 4, "SH-004", QStringLiteral("上海某某有限公司"), 100);
    notes.mergeChangeLog();
    for (const ui::SummaryPosition position : {ui::SummaryPosition::Footer, ui::SummaryPosition::GroupRow}) {
        ui::GridColumnConfig config = view->columnConfig();
        config.columns[0].footer = {ui::SummaryKind::Count, ui::SummaryPosition::Footer,
                                    QStringLiteral("合计")};
        // The configuration is read back from the view, so without this reset the second pass
        // would still carry 小计 from the first.
        config.columns[0].groupSummary = {};
        if (position == ui::SummaryPosition::Footer)
            config.columns[0].groupSummary = {ui::SummaryKind::Count, position, QStringLiteral("小计")};
        config.columns[2].footer = {ui::SummaryKind::Sum, ui::SummaryPosition::Footer, "#,##0.00"};
        config.columns[2].groupSummary = {ui::SummaryKind::Sum, position, "#,##0.00"};
        view->setColumnConfig(config);
        view->setGroupField(QStringLiteral("kh_name"));
        const bool footers = position == ui::SummaryPosition::Footer;
        for (int filter = 1; filter <= 5; ++filter) {
            const QString path = file(QStringLiteral("分组%1.%2").arg(int(position)).arg(filter));
            SaveAnswer answer(path, filter);
            ExportGridToFile(&window, view);
            // The name handed over ends in the filter number and the export sets its own
            // extension, so the real path is taken from the message.
            const QString written =
                QFileInfo(messages.lastText().section(QStringLiteral("本机电脑上："), 1)).filePath();
            ASSERT_TRUE(messages.lastText().startsWith(QStringLiteral("导出成功！")))
                << messages.lastText().toStdString();
            const auto rows = readExport(filter, written);
            const std::string name = QStringLiteral("format %1, group summaries %2")
                                         .arg(filter)
                                         .arg(footers ? "in footers" : "in group rows")
                                         .toStdString();
            // The caption row, three group rows, four notes and the footer line make 9; group
            // footers add one row for each of the three groups, which makes 12.
            ASSERT_EQ(rows.size(), footers ? 12 : 9) << name;
            // The group of 上海某某有限公司: its caption, its two notes, its subtotal.
            int caption = -1;
            for (int r = 0; r < rows.size(); ++r)
                if (rows[r].value(0).text == QStringLiteral("客户名称 : 上海某某有限公司"))
                    caption = r;
            ASSERT_GE(caption, 1) << name;
            EXPECT_EQ(rows[caption][0].kind, CellKind::Text) << name;
            // Two notes follow the group's caption row, so its footer is three rows below;
            // otherwise the sum stands in the caption row itself.
            const kvxtest::ReadCell& subtotal = footers ? rows[caption + 3][2] : rows[caption][2];
            EXPECT_EQ(subtotal.kind, CellKind::Number) << name;
            EXPECT_DOUBLE_EQ(subtotal.number, 1334.5) << name;
            if (footers)
                EXPECT_EQ(rows[caption + 3][0].text, QStringLiteral("小计")) << name;
            EXPECT_EQ(rows[caption + 1][1].text, QStringLiteral("上海某某有限公司")) << name;
            // The footer line.
            EXPECT_EQ(rows.last()[0].text, QStringLiteral("合计")) << name;
            EXPECT_EQ(rows.last()[0].kind, CellKind::Text) << name;
            EXPECT_EQ(rows.last()[2].kind, CellKind::Number) << name;
            // Comma text and HTML hold the shown 1,422.63, which is 0.005 off the sum; the other
            // three formats hold the number itself.
            EXPECT_NEAR(rows.last()[2].number, 1422.625, filter == 3 || filter == 4 ? 0.01 : 1e-9) << name;
            if (filter == 1)
                EXPECT_EQ(rows.last()[2].format, QStringLiteral("#,##0.00"));
        }
    }
}

// A grid that exports only its ticked rows totals those rows in its footer line.
TEST_F(GridExportTest, theFooterLineOfTickedRowsTotalsTheTickedRows) {
    ui::GridColumnConfig config = view->columnConfig();
    config.columns[2].footer = {ui::SummaryKind::Sum, ui::SummaryPosition::Footer, "#,##0.00"};
    view->setColumnConfig(config);
    view->setRowCheckBoxes(true);
    for (const int row : {0, 2})
        view->selectionModel()->select(view->model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const QString path = file("ticked.xlsx");
    SaveAnswer answer(path, 1);
    ExportGridToFile(&window, view);
    const auto rows = readExport(1, path);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[3][2].kind, CellKind::Number);
    EXPECT_DOUBLE_EQ(rows[3][2].number, 1234.5 + 88.125);
}

TEST_F(GridExportTest, keepsAnExistingFileWhenTheOverwriteIsRefused) {
    const QString path = file("old.xlsx");
    {
        // The inner block closes the file, so its text is on disk before the export runs.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    messages.queueAnswer(ui::MessageAnswer::No);
    SaveAnswer answer(path, 1);
    ExportGridToFile(&window, view);
    ASSERT_EQ(messages.requests().size(), 1);
    EXPECT_EQ(messages.requests()[0].text, QStringLiteral("文件名已存在，是否覆盖？"));
    EXPECT_EQ(messages.requests()[0].title, QStringLiteral("询问"));
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("old"));

    // No answer is queued this time and the overwrite goes ahead, so the same path now holds the
    // captions and three notes.
    ExportGridToFile(&window, view);
    EXPECT_EQ(kvxtest::readXlsx(path).value(0).rows.size(), 4);
}

TEST_F(GridExportTest, aFolderThatCannotBeWrittenSaysSoAndLeavesNoFile) {
    const QString path = file(QStringLiteral("没有的目录/单据.xls"));
    SaveAnswer answer(path, 2);
    ExportGridToFile(&window, view);
    EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("导出失败！\r\n无法写入文件：") +
                                               QDir::toNativeSeparators(path) + QStringLiteral("（")))
        << messages.lastText().toStdString();
    // Hidden entries are listed too, so a temporary file left behind would fail this, as would
    // creating the missing folder.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

} // namespace
