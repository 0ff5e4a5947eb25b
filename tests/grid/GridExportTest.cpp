#include "shell/GridExport.h"
#include "platform/db/MemTable.h"
#include "platform/ui/GridView.h"
#include "platform/ui/SaveFileDialog.h"
#include "support/MessageRecorder.h"
#include "support/QtPrinters.h"
#include "support/SheetReaders.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using kvxtest::ReadSheet;
using office::CellKind;

namespace {

// Answers the save dialog with a file and a filter, and keeps what it was asked.
class SaveAnswer {
public:
    SaveAnswer(const QString& path, int filter) {
        m_previous = ui::setSaveFileHandler([=, this](const ui::SaveFileRequest& r) {
            requests.append(r);
            return ui::SaveFileAnswer{path, filter};
        });
    }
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

ui::GridColumn column(const QString& field, const QString& caption, const QString& format = {}) {
    ui::GridColumn c;
    c.field = field;
    c.caption = caption;
    c.width = 100;
    c.displayFormat = format;
    return c;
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
        addNote(notes, 1, "SH-001", QStringLiteral("上海某某有限公司"), 1234.5);
        addNote(notes, 2, "SH-002", QStringLiteral("北京贸易公司"), 0);
        addNote(notes, 3, "SH-003", QStringLiteral("广州五金店"), 88.125);
        notes.mergeChangeLog();
        view->setTable(&notes);
        ui::GridColumnConfig config;
        config.columns = {column("billcode", QStringLiteral("单据编号")),
                          column("kh_name", QStringLiteral("客户名称")),
                          column("amt", QStringLiteral("金额"), "#,##0.00")};
        view->setColumnConfig(config);
    }
    QString file(const QString& name) const { return dir.filePath(name); }
};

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
    SaveAnswer noCaption({}, 0);
    ExportGridToFile(nullptr, view);
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^_\\d{14}$")).match(noCaption.requests[0].fileName).hasMatch());
}

TEST_F(GridExportTest, writesTheRowsAndSaysWhere) {
    const QString path = file(QStringLiteral("单据.xlsx"));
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
    EXPECT_EQ(sheets[0].at(1, 0).text, QStringLiteral("SH-001"));
    EXPECT_EQ(sheets[0].at(2, 0).text, QStringLiteral("SH-003"));
    EXPECT_DOUBLE_EQ(sheets[0].at(2, 2).number, 88.125);
    EXPECT_EQ(sheets[0].at(3, 1).text, QStringLiteral("北京贸易公司"));
}

TEST_F(GridExportTest, aGridWithRowCheckBoxesExportsOnlyTheTickedRows) {
    view->setRowCheckBoxes(true);
    view->selectionModel()->select(view->model()->index(2, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    view->selectionModel()->select(view->model()->index(0, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const QString path = file("ticked.txt");
    SaveAnswer answer(path, 3);
    ExportGridToFile(&window, view);
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(written.readAll().sliced(3)),
              QStringLiteral("单据编号,客户名称,金额\r\nSH-001,上海某某有限公司,\"1,234.50\"\r\n"
                             "SH-003,广州五金店,88.13\r\n"));
}

TEST_F(GridExportTest, givesTheFileTheExtensionOfTheChosenFormat) {
    SaveAnswer answer(file("list"), 5);
    ExportGridToFile(&window, view);
    EXPECT_TRUE(QFileInfo::exists(file("list.xml")));
    EXPECT_EQ(kvxtest::readXmlSpreadsheet(file("list.xml")).value(0).rows.size(), 4);
    SaveAnswer other(file("page.txt"), 4);
    ExportGridToFile(&window, view);
    EXPECT_TRUE(QFileInfo::exists(file("page.html")));
}

TEST_F(GridExportTest, keepsAnExistingFileWhenTheOverwriteIsRefused) {
    const QString path = file("old.xlsx");
    {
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

    ExportGridToFile(&window, view);
    EXPECT_EQ(kvxtest::readXlsx(path).value(0).rows.size(), 4);
}

TEST_F(GridExportTest, aFolderThatCannotBeWrittenSaysSoAndLeavesNoFile) {
    const QString path = file(QStringLiteral("没有的目录/单据.xls"));
    SaveAnswer answer(path, 2);
    ExportGridToFile(&window, view);
    EXPECT_EQ(messages.lastText(),
              QStringLiteral("导出失败！\r\n无法写入文件：") + QDir::toNativeSeparators(path));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

} // namespace
