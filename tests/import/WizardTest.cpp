#include "import/ImportFixture.h"

#include "core/MyAnonymousProcedure.h"
#include "import/AA_InputData1.h"
#include "platform/ui/OpenFileDialog.h"
#include "platform/ui/WheelNeedsFocus.h"
#include "support/DamagedFiles.h"
#include "support/FileLockTable.h"
#include "support/MessageRecorder.h"
#include "support/RealWheel.h"

#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <zip.h>

using namespace kvxtest;

namespace {

class WizardTest : public ImportFixture {
protected:
    MessageRecorder messages;
    TFrm_AA_InputData1 wizard;
    QStringList opened;

    void SetUp() override {
        ImportFixture::SetUp();
        wizard.OpenExternal = [this](const QUrl& url) {
            opened << url.toLocalFile();
            return true;
        };
    }

    QComboBox* mappingBox(int row) {
        return qobject_cast<QComboBox*>(wizard.ValueListEditor1->cellWidget(row, 1));
    }

    // Under KVX_SHOW_WIZARD the wizard stays on screen a while, for a screenshot.
    void linger() {
        if (qEnvironmentVariableIsSet("KVX_SHOW_WIZARD") &&
            qEnvironmentVariable("KVX_SHOW_WIZARD").toInt() == wizard.PageControl->currentIndex())
            QTest::qWait(6000);
    }
};

// A workbook in which no sheet can be found is said to be damaged when it is opened, as other damaged
// workbooks are, instead of being offered with no sheet to choose.
TEST_F(WizardTest, AWorkbookWithoutAReadableSheetIsSaidToBeDamaged) {
    const QString damaged = WriteXlsWithFatOverwritten(
        QStringLiteral(KVX_SOURCE_DIR "/tests/office/workbooks/goods.xls"), folder.file("damaged.xls"), '\0');
    ASSERT_FALSE(damaged.isEmpty());
    wizard.ImportMode = ImportGoods;
    wizard.show();
    wizard.OpenWorkbook(damaged);
    WaitForWorkers();
    EXPECT_TRUE(messages.lastText().startsWith(
        "您要导入的文件错误，请重新选择！详细信息：文件已损坏或不是有效的Excel工作簿"))
        << messages.lastText().toStdString();
    EXPECT_EQ(messages.requests().size(), 1);
    EXPECT_EQ(wizard.Box_Sheet->count(), 0);
}

TEST_F(WizardTest, GoodsAreImportedThroughTheThreePages) {
    const QString path = WriteWorkbook(folder.file("goods.xlsx"),
                                       {{"*产品编号", "产品名称", "单价1", "备注"},
                                        {{"", "螺丝", 1.5, "a"}, {"", "", 2, ""}, {"", "螺母", "", ""}},
                                        "产品"});
    wizard.ImportMode = ImportGoods;
    wizard.show();
    EXPECT_EQ(wizard.Box_InputFlag->count(), 1);
    EXPECT_EQ(wizard.Box_InputFlag->currentText(), "产品资料");
    EXPECT_EQ(wizard.windowTitle(), "导入产品资料");
    EXPECT_FALSE(wizard.BitBtn1->isEnabled());

    wizard.BitBtn2->click();
    EXPECT_EQ(messages.lastText(), "请选择您要导入的文件！");
    wizard.OpenWorkbook(folder.file("none.xlsx"));
    WaitForWorkers();
    EXPECT_EQ(messages.lastText(), "您要导入的文件不存在，请重新选择！");
    QFile broken(folder.file("broken.xlsx"));
    broken.open(QIODevice::WriteOnly);
    broken.write("PK\x03\x04 not really a workbook");
    broken.close();
    wizard.OpenWorkbook(broken.fileName());
    WaitForWorkers();
    EXPECT_TRUE(messages.lastText().startsWith("您要导入的文件错误，请重新选择！详细信息："))
        << messages.lastText().toStdString();

    // The workbook is chosen through the button's file dialog.
    ui::OpenFileRequest asked;
    const ui::OpenFileHandler previous = ui::setOpenFileHandler([&](const ui::OpenFileRequest& request) {
        asked = request;
        return path;
    });
    wizard.SpeedButton1->click();
    WaitForWorkers();
    ui::setOpenFileHandler(previous);
    EXPECT_EQ(asked.filters, QStringList{"Excel文件(*.xls,*.xlsx) (*.xls *.xlsx *.XLS *.XLSX)"});
    ASSERT_EQ(wizard.Box_Sheet->count(), 1);
    EXPECT_EQ(wizard.Box_Sheet->currentText(), "产品");
    wizard.BitBtn2->click();
    WaitForWorkers();
    ASSERT_EQ(wizard.PageControl->currentIndex(), 1);
    for (int page = 0; page < wizard.PageControl->count(); ++page) {
        EXPECT_EQ(wizard.PageControl->tabText(page), "请操作......");
        EXPECT_EQ(wizard.PageControl->isTabVisible(page), page == 1) << page;
    }
    ASSERT_EQ(wizard.ValueListEditor1->rowCount(), 47);
    EXPECT_EQ(mappingBox(0)->currentText(), "*产品编号");
    EXPECT_EQ(mappingBox(1)->currentText(), "产品名称");
    EXPECT_EQ(mappingBox(2)->currentText(), "");
    EXPECT_EQ(mappingBox(14)->currentText(), "单价1");
    // An assistive client reads each mapping cell as what its box shows.
    QAccessibleInterface* mapping = QAccessible::queryAccessibleInterface(wizard.ValueListEditor1);
    ASSERT_TRUE(mapping && mapping->tableInterface());
    EXPECT_EQ(mapping->tableInterface()->cellAt(0, 1)->text(QAccessible::Name), "*产品编号");
    mappingBox(2)->setCurrentText("单价1");
    EXPECT_EQ(mapping->tableInterface()->cellAt(2, 1)->text(QAccessible::Name), "单价1");
    mappingBox(2)->setCurrentIndex(0);
    linger();

    // Delete unmaps a row; a required row left unmapped blocks the import.
    wizard.ValueListEditor1->setCurrentCell(1, 0);
    QTest::keyClick(wizard.ValueListEditor1, Qt::Key_Delete);
    EXPECT_EQ(mappingBox(1)->currentText(), "");
    wizard.BitBtn2->click();
    EXPECT_EQ(messages.lastText(), "带*号的为必选字段，请重新选择！");
    EXPECT_EQ(wizard.PageControl->currentIndex(), 1);
    mappingBox(1)->setCurrentText("产品名称");

    // The bar counts the rows handled while the import runs: value/maximum, "-" while hidden.
    QStringList bar;
    QObject::connect(wizard.ProgressBar1, &QProgressBar::valueChanged, [&](int value) {
        bar << QStringLiteral("%1/%2%3")
                   .arg(value)
                   .arg(wizard.ProgressBar1->maximum())
                   .arg(wizard.ProgressBar1->isVisible() ? "" : "-");
    });
    wizard.BitBtn2->click();
    WaitForWorkers();
    EXPECT_EQ(bar, (QStringList{"0/3-", "1/3", "2/3", "3/3", "0/3"}));
    ASSERT_EQ(wizard.PageControl->currentIndex(), 2);
    EXPECT_TRUE(wizard.isEnabled());
    EXPECT_FALSE(wizard.BitBtn2->isEnabled());
    EXPECT_FALSE(wizard.ProgressBar1->isVisible());
    EXPECT_EQ(wizard.ListView3->headerItem()->text(0), "成功信息");
    EXPECT_EQ(wizard.ListView2->headerItem()->text(0), "错误信息");
    for (const QTreeWidget* list : {wizard.ListView3, wizard.ListView2}) {
        EXPECT_FALSE(list->isHeaderHidden());
        EXPECT_EQ(list->columnWidth(0), 270);
    }
    ASSERT_EQ(wizard.ListView3->topLevelItemCount(), 2);
    EXPECT_EQ(wizard.ListView3->topLevelItem(1)->text(0), "导入成功！行(4)");
    ASSERT_EQ(wizard.ListView2->topLevelItemCount(), 1);
    EXPECT_EQ(wizard.ListView2->topLevelItem(0)->text(0), "导入失败！行(3)产品名称为空！");
    EXPECT_EQ(rows("select tablecode,name,price,remark from aa_goods order by goodsid"),
              (QStringList{"CP0001|螺丝|1.5|a", "CP0002|螺母|0.0|"}));
    linger();

    wizard.N1Click();
    wizard.N1Click();
    wizard.N2Click();
    QFile written(folder.file("InSuccessInfo.txt"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(written.readAll()), "导入成功！行(2)\r\n导入成功！行(4)\r\n");
    EXPECT_EQ(opened, (QStringList{folder.file("InSuccessInfo.txt"), folder.file("InSuccessInfo.txt"),
                                   folder.file("InErrorInfo.txt")}));

    // Back to the mapping page and on again: the same mapping imports again (now duplicates nothing, the
    // codes are empty and take new numbers).
    wizard.BitBtn1->click();
    EXPECT_EQ(wizard.PageControl->currentIndex(), 1);
    wizard.BitBtn1->click();
    EXPECT_EQ(wizard.PageControl->currentIndex(), 0);
    EXPECT_FALSE(wizard.BitBtn1->isEnabled());
}

TEST_F(WizardTest, TheNoteWizardSwitchesToTheItemLayout) {
    wizard.ImportMode = ImportNotesByLine;
    wizard.show();
    EXPECT_EQ(wizard.Box_InputFlag->count(), 2);
    EXPECT_EQ(wizard.windowTitle(), "导入送货单资料");
    wizard.Box_InputFlag->setCurrentIndex(1);
    EXPECT_EQ(wizard.ImportMode, ImportNotesByItem);
    EXPECT_TRUE(wizard.TemplatePath().endsWith("/Template/送货单资料导入模板2-1.xlsx"));
    wizard.Label5Click();
    EXPECT_EQ(opened, QStringList{wizard.TemplatePath()});
    QFile::remove(wizard.TemplatePath());
    wizard.Label5Click();
    EXPECT_EQ(messages.lastText(), "导入模板不存在！");
    const QString path = WriteWorkbook(folder.file("n.xlsx"), {{"明细行数", "客户名称"}, {{1, "甲"}}});
    wizard.OpenWorkbook(path);
    WaitForWorkers();
    wizard.BitBtn2->click();
    WaitForWorkers();
    EXPECT_EQ(wizard.ValueListEditor1->rowCount(), 30);
    wizard.N2Click();
    EXPECT_FALSE(QFile::exists(folder.file("InErrorInfo.txt")));
}

// The sheet names and the sheet are read on workers behind the wait window: the wizard stays on its first
// page until the reading hands back, and a hostile workbook ends there with its reason.
TEST_F(WizardTest, TheSheetIsReadOnAWorkerAndAHostileOneIsRefused) {
    const QString corners = folder.file("corners.xlsx");
    lxw_workbook* book = workbook_new(corners.toUtf8().constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Sheet1");
    worksheet_write_string(sheet, 0, 16383, "a", nullptr);
    worksheet_write_string(sheet, 1048575, 0, "b", nullptr);
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
    const QString good =
        WriteWorkbook(folder.file("goods.xlsx"), {{"*产品编号", "产品名称"}, {{"C1", "螺丝"}}});
    wizard.ImportMode = ImportGoods;
    wizard.show();

    wizard.OpenWorkbook(corners);
    EXPECT_EQ(wizard.Box_Sheet->count(), 0);
    EXPECT_EQ(RunningWorkerCount(), 1);
    WaitForWorkers();
    ASSERT_EQ(wizard.Box_Sheet->count(), 1);
    wizard.BitBtn2->click();
    EXPECT_EQ(RunningWorkerCount(), 1);
    WaitForWorkers();
    EXPECT_TRUE(messages.lastText().startsWith(
        "您要导入的文件错误，请重新选择！详细信息：工作表的范围（1048576行×16384列）"))
        << messages.lastText().toStdString();
    EXPECT_EQ(wizard.PageControl->currentIndex(), 0);
    EXPECT_TRUE(wizard.isEnabled());

    wizard.OpenWorkbook(good);
    WaitForWorkers();
    wizard.BitBtn2->click();
    EXPECT_EQ(wizard.PageControl->currentIndex(), 0);
    WaitForWorkers();
    ASSERT_EQ(wizard.PageControl->currentIndex(), 1);
    EXPECT_EQ(mappingBox(1)->currentText(), "产品名称");
}

// A workbook whose sheet nests a million elements (a few kilobytes packed) is refused by the reading
// child with its reason, and the wizard reads the next workbook at once.
TEST_F(WizardTest, ANestingBombIsRefusedAndTheWizardReadsOnAtOnce) {
    const QString good =
        WriteWorkbook(folder.file("goods.xlsx"), {{"*产品编号", "产品名称"}, {{"C1", "螺丝"}}});
    const QString bomb = folder.file("bomb.xlsx");
    ASSERT_TRUE(QFile::copy(good, bomb));
    int error = 0;
    zip_t* archive = zip_open(bomb.toUtf8().constData(), 0, &error);
    ASSERT_NE(archive, nullptr);
    const QByteArray nested =
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<sheetData>" +
        QByteArray("<a>").repeated(1'000'000);
    zip_source_t* source = zip_source_buffer(archive, nested.constData(), zip_uint64_t(nested.size()), 0);
    ASSERT_GE(zip_file_replace(archive, zip_uint64_t(zip_name_locate(archive, "xl/worksheets/sheet1.xml", 0)),
                               source, 0),
              0);
    ASSERT_EQ(zip_close(archive), 0);
    wizard.ImportMode = ImportGoods;
    wizard.show();
    wizard.OpenWorkbook(bomb);
    WaitForWorkers();
    ASSERT_EQ(wizard.Box_Sheet->count(), 1);
    wizard.BitBtn2->click();
    WaitForWorkers();
    EXPECT_TRUE(
        messages.lastText().startsWith("您要导入的文件错误，请重新选择！详细信息：文件已损坏或不是有效的"
                                       "Excel工作簿（XML元素嵌套超过256层）"))
        << messages.lastText().toStdString();
    EXPECT_EQ(wizard.PageControl->currentIndex(), 0);
    EXPECT_TRUE(wizard.BitBtn2->isEnabled());
    EXPECT_TRUE(wizard.BitBtn4->isEnabled());

    wizard.OpenWorkbook(good);
    WaitForWorkers();
    wizard.BitBtn2->click();
    WaitForWorkers();
    EXPECT_EQ(wizard.PageControl->currentIndex(), 1);
}

// While a workbook is read, "退出" stays usable and only the rest of the wizard waits; closing the wizard
// stops the read, which then hands nothing back, and the end of a read makes the wizard usable again.
TEST_F(WizardTest, ExitStaysUsableWhileAWorkbookIsRead) {
    const QString good =
        WriteWorkbook(folder.file("goods.xlsx"), {{"*产品编号", "产品名称"}, {{"C1", "螺丝"}}});
    wizard.ImportMode = ImportGoods;
    wizard.show();
    wizard.SetReadingVisible(true, "正在加载数据，请稍候......");
    EXPECT_TRUE(wizard.isEnabled());
    EXPECT_TRUE(wizard.BitBtn4->isEnabled());
    EXPECT_FALSE(wizard.BitBtn2->isEnabled());
    EXPECT_FALSE(wizard.SpeedButton1->isEnabled());
    EXPECT_FALSE(wizard.PageControl->isEnabled());
    wizard.SetReadingVisible(false, QString());
    EXPECT_TRUE(wizard.BitBtn2->isEnabled());
    EXPECT_TRUE(wizard.SpeedButton1->isEnabled());
    EXPECT_TRUE(wizard.PageControl->isEnabled());

    wizard.OpenWorkbook(good);
    wizard.BitBtn4->click();
    EXPECT_FALSE(wizard.isVisible());
    WaitForWorkers();
    EXPECT_EQ(wizard.Box_Sheet->count(), 0);
    EXPECT_TRUE(messages.requests().isEmpty()) << messages.lastText().toStdString();

    // Opened again, the wizard reads as before.
    wizard.show();
    wizard.OpenWorkbook(good);
    WaitForWorkers();
    ASSERT_EQ(wizard.Box_Sheet->count(), 1);
    wizard.BitBtn2->click();
    WaitForWorkers();
    EXPECT_EQ(wizard.PageControl->currentIndex(), 1);
    EXPECT_TRUE(wizard.BitBtn4->isEnabled());
}

} // namespace

namespace {

TEST_F(WizardTest, EachKindsSampleWorkbookIsMappedCompletelyByItself) {
    for (int kind : {ImportGoods, ImportCustomers, ImportNotesByLine, ImportNotesByItem}) {
        wizard.ImportMode = kind;
        office::SheetTable sheet;
        ASSERT_EQ(office::readWorkbookSheet(wizard.TemplatePath(), "Sheet1", sheet), "") << kind;
        EXPECT_FALSE(AutoMatchFields(ImportFieldsOf(kind), sheet.fields).contains(QString())) << kind;
    }
}

TEST_F(WizardTest, WhenNothingOpensTheFileItSaysSoAndWhereTheFileIs) {
    wizard.OpenExternal = [this](const QUrl& url) {
        opened << url.toLocalFile();
        return false;
    };
    wizard.ImportMode = ImportGoods;
    wizard.show();
    wizard.Label5Click();
    EXPECT_EQ(opened, QStringList{wizard.TemplatePath()});
    EXPECT_EQ(messages.texts(), QStringList{"没有找到可以打开导入模板的程序！\r\n文件位置：" +
                                            QDir::toNativeSeparators(wizard.TemplatePath())});
    new QTreeWidgetItem(wizard.ListView3, {"导入成功！行(2)"});
    messages.clear();
    wizard.N1Click();
    EXPECT_EQ(messages.texts(), QStringList{"没有找到可以打开InSuccessInfo.txt的程序！\r\n文件位置：" +
                                            QDir::toNativeSeparators(folder.file("InSuccessInfo.txt"))});
}

} // namespace

namespace {

// A viewer of the data file in another process: opens it with SQLite, counts the goods and closes it, again
// and again, a hundred times.
const char* const CountingReader = R"(import sqlite3, sys, time
for i in range(100):
    c = sqlite3.connect(sys.argv[1])
    c.execute('select count(*) from aa_goods').fetchone()
    c.close()
    time.sleep(0.005)
)";

// The workbook is chosen in the wizard's own file dialog, on the program folder (where the data files and
// their -wal and -shm lie); then another program reads the data file
// over and over while the import writes. The program keeps SQLite's locks through the dialog, so the reader
// never takes the -shm for its own, and the import goes on and stores every row.
TEST_F(WizardTest, TheFileDialogOnTheProgramFolderLeavesTheDataFilesLocked) {
    const QString data = folder.dataFile();
    const QString book =
        WriteWorkbook(folder.file("goods.xlsx"), {{"*产品编号", "产品名称"}, {{"", "螺丝"}}, "产品"});
    EXPECT_EQ(import(ImportGoods, {{"*产品编号", "产品名称"}, {{"", "垫片"}}}).errors, QStringList{});
    ASSERT_TRUE(kvxtest::HasLock(kvxtest::LocksOnFile(data + "-shm"), "READ", 128, 128));

    wizard.ImportMode = ImportGoods;
    wizard.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wizard));
    bool listed = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        auto* model = dialog->findChild<QFileSystemModel*>();
        QObject::connect(model, &QFileSystemModel::directoryLoaded,
                         [&](const QString& path) { listed = listed || QDir(path) == QDir(folder.path()); });
        dialog->setDirectory(folder.path());
        (void)QTest::qWaitFor([&] { return listed; }, 10000);
        QTest::qWait(200); // the icons and types of what is listed
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("goods.xlsx"));
        QMetaObject::invokeMethod(dialog, "accept");
    });
    wizard.SpeedButton1->click();
    WaitForWorkers();
    EXPECT_TRUE(listed);
    ASSERT_EQ(wizard.Box_Sheet->currentText(), "产品") << book.toStdString();
    const QStringList shm = kvxtest::LocksOnFile(data + "-shm");
    ASSERT_TRUE(kvxtest::HasLock(shm, "READ", 128, 128)) << shm.join(u'|').toStdString();

    QProcess reader;
    reader.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QString::fromUtf8(CountingReader), data});
    ASSERT_TRUE(reader.waitForStarted());
    int imported = value("select count(*) from aa_goods").toInt();
    const int before = imported;
    while (!reader.waitForFinished(0)) {
        const RecordingSink sink =
            import(ImportGoods, {{"*产品编号", "产品名称"}, {{"", "螺母"}, {"", "合页"}}});
        ASSERT_EQ(sink.errors, QStringList{});
        imported += 2;
        ASSERT_EQ(value("select count(*) from aa_goods").toInt(), imported);
    }
    EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    EXPECT_GT(imported, before);
    EXPECT_TRUE(kvxtest::HasLock(kvxtest::LocksOnFile(data + "-shm"), "READ", 128, 128));
    EXPECT_EQ(value("pragma quick_check"), "ok");
}

// Turning the wheel over the column of boxes on the mapping page scrolls its 69 rows and changes no box,
// as the program has it from its start; the box with the focus alone takes the wheel.
TEST_F(WizardTest, TheWheelScrollsTheMappingPageAndChangesNoBox) {
    ui::InstallWheelNeedsFocus();
    const QString path =
        WriteWorkbook(folder.file("n.xlsx"), {{"*明细行数", "*客户名称", "*产品编号", "*产品名称", "数量"},
                                              {{1, "甲", "A1", "货", 2}}});
    wizard.ImportMode = ImportNotesByLine;
    wizard.resize(1000, 560);
    wizard.show();
    wizard.OpenWorkbook(path);
    WaitForWorkers();
    QTest::mouseClick(wizard.BitBtn2, Qt::LeftButton);
    WaitForWorkers();
    ASSERT_EQ(wizard.ValueListEditor1->rowCount(), 69);
    QStringList before;
    for (int row = 0; row < 69; ++row)
        before << mappingBox(row)->currentText();
    QScrollBar* bar = wizard.ValueListEditor1->verticalScrollBar();
    ASSERT_EQ(bar->value(), 0);

    TurnWheel(mappingBox(3), 3);
    EXPECT_GT(bar->value(), 0);
    QStringList after;
    for (int row = 0; row < 69; ++row)
        after << mappingBox(row)->currentText();
    EXPECT_EQ(after, before);

    QComboBox* focused = mappingBox(25);
    wizard.ValueListEditor1->scrollToItem(wizard.ValueListEditor1->item(25, 0));
    focused->setFocus();
    const int at = bar->value();
    TurnWheel(focused, 1);
    EXPECT_EQ(focused->currentIndex(), 1);
    EXPECT_EQ(bar->value(), at);
}

// Leaving the wizard mid-way, with the sheet read and its columns mapped, asks first ("否" the default, which
// keeps the wizard on its mapping); before a sheet is read it closes without asking.
TEST_F(WizardTest, LeavingWithTheColumnsMappedAsksFirst) {
    const QString path =
        WriteWorkbook(folder.file("goods.xlsx"), {{"*产品编号", "产品名称"}, {{"", "螺丝"}}, "产品"});
    wizard.ImportMode = ImportGoods;
    wizard.show();
    wizard.OpenWorkbook(path);
    WaitForWorkers();
    messages.clear();
    wizard.reject();
    EXPECT_TRUE(messages.texts().isEmpty());
    ASSERT_FALSE(wizard.isVisible());

    wizard.show();
    wizard.BitBtn2->click();
    WaitForWorkers();
    ASSERT_EQ(wizard.PageControl->currentIndex(), 1);
    messages.clear();
    messages.queueAnswer(ui::MessageAnswer::No);
    QTest::keyClick(&wizard, Qt::Key_Escape);
    ASSERT_EQ(messages.texts(), QStringList{"导入尚未完成，是否确定放弃？"});
    EXPECT_TRUE(messages.requests().first().noByDefault);
    EXPECT_TRUE(wizard.isVisible());
    EXPECT_EQ(wizard.PageControl->currentIndex(), 1);

    messages.queueAnswer(ui::MessageAnswer::Yes);
    wizard.BitBtn4->click();
    EXPECT_EQ(messages.texts().size(), 2);
    EXPECT_FALSE(wizard.isVisible());
}

} // namespace
