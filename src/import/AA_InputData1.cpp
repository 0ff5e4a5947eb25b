/*
 * Runs a three-page import wizard: choose kind, workbook and sheet, match the system's fields to
 * the sheet's columns, then import and show the results. Reading and importing go on in workers,
 * which hand sheet names, the table and result lines back to the window through sync. m_sheet
 * carries the table from the read to the import, and ImportMode, settled on the first page, picks
 * the fields, the template and the result wording. m_reading blocks a second read of a sheet,
 * while m_stopReading lets a closing window end the current one.
 */
#include "import/AA_InputData1.h"

#include "core/AppGlobals.h"
#include "core/MyAnonymousProcedure.h"
#include "core/SyncProgress.h"
#include "core/ui/Messages.h"
#include "core/ui/WindowRoutines.h"
#include "import/RunImport.h"
#include "import/fields/ImportFields.h"
#include "platform/os/WholeFile.h"
#include "platform/ui/OpenFileDialog.h"
#include "shell/WaitLoading1.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace {

struct KindEntry {
    int mode;
    const char* entry;
    const char* caption;
    const char* sample;
};

const KindEntry Kinds[] = {
    {ImportGoods, "产品资料", "导入产品资料", "产品资料导入模板.xlsx"},
    {ImportCustomers, "客户资料", "导入客户资料", "客户资料导入模板.xlsx"},
    {ImportNotesByLine, "送货单资料1", "导入送货单资料", "送货单资料导入模板1-1.xlsx"},
    {ImportNotesByItem, "送货单资料2", "导入送货单资料", "送货单资料导入模板2-1.xlsx"},
};

const KindEntry& kindOf(int mode) {
    for (const KindEntry& k : Kinds)
        if (k.mode == mode)
            return k;
    // An unknown mode falls back to the goods entry, so callers get a valid reference in every
    // case.
    return Kinds[0];
}

// Hands the run's reports to the wizard on the UI thread.
class WizardSink : public ImportSink {
public:
    // Keeps a reference, so the sink must not outlive the worker it reports through; StartImport
    // makes it a local of the worker's function.
    explicit WizardSink(const Worker<TFrm_AA_InputData1>& worker) : m_worker(worker) {}
    void AddImportResult(int error, int number, const QString& text) override {
        m_worker.sync(&TFrm_AA_InputData1::AddImportResult, error, number, text);
    }

private:
    const Worker<TFrm_AA_InputData1>& m_worker;
};

// A progress bar of the window as a job's progress, hidden when no job runs.
class BarProgress : public os::Progress {
public:
    explicit BarProgress(QProgressBar* bar) : m_bar(bar) {}
    void start(const QString&, qint64 total) override {
        // QProgressBar counts in int. A total of 3000000000 gives the range 0 to 2147483647, and
        // update caps done at that maximum, so the bar stays full for the rest.
        m_bar->setRange(0, int(std::min<qint64>(total, INT_MAX)));
        m_bar->setValue(0);
        m_bar->setVisible(true);
    }
    bool update(qint64 done) override {
        m_bar->setValue(int(std::min<qint64>(done, m_bar->maximum())));
        return true;
    }
    void end() override {
        m_bar->setValue(0);
        m_bar->setVisible(false);
    }

private:
    QProgressBar* m_bar;
};

QLabel* boldLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

} // namespace

// Builds the three pages and connects their signals, but leaves the list of kinds, the window's
// final caption and the starting page to FormShow, because they depend on ImportMode as it stands
// at the first show.
TFrm_AA_InputData1::TFrm_AA_InputData1(QWidget* owner)
    : TypedWorkDialog(owner), Box_InputFlag(new QComboBox(this)), Edit1(new QLineEdit(this)),
      SpeedButton1(new QPushButton(QStringLiteral("选择文件"), this)),
      Label5(new QLabel(QStringLiteral("查看导入模板"), this)), Box_Sheet(new QComboBox(this)),
      PageControl(new QTabWidget(this)), ValueListEditor1(new QTableWidget(this)),
      ListView3(new QTreeWidget(this)), ListView2(new QTreeWidget(this)),
      ProgressBar1(new QProgressBar(this)), BitBtn1(new QPushButton(QStringLiteral("上一步(&P)"), this)),
      BitBtn2(new QPushButton(QStringLiteral("下一步(&N)"), this)),
      BitBtn4(new QPushButton(QStringLiteral("退出(&C)"), this)),
      m_importProgress(std::make_unique<BarProgress>(ProgressBar1)) {
    OpenExternal = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    setWindowTitle(QStringLiteral("导入数据"));
    resize(852, 420);

    auto* top = boldLabel(QStringLiteral("    说明：通过Excel文件数据快速导入到系统中！"), this);
    top->setMinimumHeight(70);
    top->setAutoFillBackground(true);
    top->setBackgroundRole(QPalette::Base);

    // Page 1: kind, workbook, sheet.
    auto* page1 = new QWidget(PageControl);
    auto* grid1 = new QGridLayout(page1);
    Edit1->setReadOnly(true);
    Label5->setToolTip(QStringLiteral("查看导入模板"));
    Label5->setStyleSheet(QStringLiteral("color: blue; font-weight: bold; text-decoration: underline;"));
    Label5->setCursor(Qt::PointingHandCursor);
    grid1->addWidget(new QLabel(QStringLiteral("1、请选择导入类别："), page1), 0, 0);
    grid1->addWidget(Box_InputFlag, 0, 1, 1, 2);
    grid1->addWidget(new QLabel(QStringLiteral("2、请选择文件："), page1), 1, 0);
    grid1->addWidget(Label5, 1, 1);
    grid1->addWidget(Edit1, 2, 0, 1, 2);
    grid1->addWidget(SpeedButton1, 2, 2);
    grid1->addWidget(new QLabel(QStringLiteral("3、请选择工作表："), page1), 3, 0);
    grid1->addWidget(Box_Sheet, 4, 0, 1, 3);
    grid1->setRowStretch(5, 1);
    grid1->setColumnStretch(1, 1);

    // Page 2: the mapping.
    auto* page2 = new QWidget(PageControl);
    auto* box2 = new QVBoxLayout(page2);
    auto* head2 = new QHBoxLayout;
    head2->addWidget(new QLabel(QStringLiteral("请选择系统和文件字段进行匹配："), page2));
    auto* red = new QLabel(QStringLiteral("(带*号的为必选字段)"), page2);
    red->setStyleSheet(QStringLiteral("color: red;"));
    head2->addWidget(red);
    head2->addStretch(1);
    box2->addLayout(head2);
    ValueListEditor1->setColumnCount(2);
    ValueListEditor1->setAccessibleName(QStringLiteral("字段对应"));
    ValueListEditor1->setHorizontalHeaderLabels({QStringLiteral("系统字段"), QStringLiteral("文件字段")});
    ValueListEditor1->setColumnWidth(0, 300);
    ValueListEditor1->horizontalHeader()->setStretchLastSection(true);
    ValueListEditor1->verticalHeader()->setVisible(false);
    ValueListEditor1->verticalHeader()->setDefaultSectionSize(20);
    ValueListEditor1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ValueListEditor1->installEventFilter(this);
    box2->addWidget(ValueListEditor1);

    // Page 3: the results.
    auto* page3 = new QWidget(PageControl);
    auto* grid3 = new QGridLayout(page3);
    grid3->addWidget(new QLabel(QStringLiteral("以下成功导入的单据："), page3), 0, 0);
    grid3->addWidget(new QLabel(QStringLiteral("以下由于错误未成功导入的单据："), page3), 0, 1);
    grid3->addWidget(ListView3, 1, 0);
    grid3->addWidget(ListView2, 1, 1);
    // One menu serves both lists, and each action writes its own list whichever of the two was
    // clicked.
    auto* menu = new QMenu(this);
    menu->addAction(QStringLiteral("导出成功信息(Txt)"), this, &TFrm_AA_InputData1::N1Click);
    menu->addSeparator();
    menu->addAction(QStringLiteral("导出错误信息(Txt)"), this, &TFrm_AA_InputData1::N2Click);
    ListView3->setAccessibleName(QStringLiteral("成功导入的单据"));
    ListView2->setAccessibleName(QStringLiteral("未成功导入的单据"));
    ListView3->setHeaderLabels({QStringLiteral("成功信息")});
    ListView2->setHeaderLabels({QStringLiteral("错误信息")});
    for (QTreeWidget* list : {ListView3, ListView2}) {
        list->setRootIsDecorated(false);
        list->header()->setStretchLastSection(false);
        list->setColumnWidth(0, 270);
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        list->setSelectionBehavior(QAbstractItemView::SelectRows);
        list->setToolTip(QStringLiteral("单击右键操作更多......"));
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        connect(list, &QWidget::customContextMenuRequested, this,
                [list, menu](const QPoint& at) { menu->popup(list->viewport()->mapToGlobal(at)); });
    }

    for (QWidget* page : {page1, page2, page3})
        PageControl->addTab(page, QStringLiteral("请操作......"));

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    ProgressBar1->setVisible(false);
    bottom->addWidget(ProgressBar1, 1);
    for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn4}) {
        // QDialog makes its push buttons auto-default, so without this Enter could press one of
        // these three.
        b->setAutoDefault(false);
        bottom->addWidget(b);
    }
    BitBtn1->setEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(top);
    layout->addWidget(PageControl, 1);
    layout->addLayout(bottom);

    connect(Box_InputFlag, &QComboBox::currentIndexChanged, this,
            &TFrm_AA_InputData1::Box_InputFlagPropertiesChange);
    connect(SpeedButton1, &QPushButton::clicked, this, &TFrm_AA_InputData1::SpeedButton1Click);
    connect(Label5, &QLabel::linkActivated, this, &TFrm_AA_InputData1::Label5Click);
    // QLabel has no clicked signal; eventFilter turns a mouse release on it into Label5Click.
    Label5->installEventFilter(this);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrm_AA_InputData1::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrm_AA_InputData1::BitBtn2Click);
    // reject is virtual, so leaving this way also goes through confirmDiscard and stops a read in
    // progress.
    connect(BitBtn4, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrm_AA_InputData1::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // showEvent comes again whenever the window is hidden and shown; a second FormShow would throw
    // the user back to the first page.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFrm_AA_InputData1::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    EnforceMinSize(this);
}

bool TFrm_AA_InputData1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Label5 && event->type() == QEvent::MouseButtonRelease) {
        Label5Click();
        return true;
    }
    if (watched == ValueListEditor1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Entry 0 of each box is the empty one, so either key removes the match of the current
        // row. The key is consumed even when no row is current.
        if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
            if (auto* box =
                    qobject_cast<QComboBox*>(ValueListEditor1->cellWidget(ValueListEditor1->currentRow(), 1)))
                box->setCurrentIndex(0);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrm_AA_InputData1::FormShow() {
    if (MainClientWidth > 0)
        SizeToMainArea(this);
    CentreOnDesktop(this);
    // Filling the box would otherwise fire Box_InputFlagPropertiesChange, which overwrites
    // ImportMode before findData looks it up, so a window opened for ImportNotesByItem would not
    // start on its own entry.
    const QSignalBlocker block(Box_InputFlag);
    Box_InputFlag->clear();
    // For either note kind both are offered; goods and customers get a single entry, so the user
    // cannot change from one to the other. The test relies on the goods and customer modes being
    // lower than ImportNotesByLine.
    const QList<int> modes = ImportMode >= ImportNotesByLine
                                 ? QList<int>{ImportNotesByLine, ImportNotesByItem}
                                 : QList<int>{ImportMode};
    for (int mode : modes)
        Box_InputFlag->addItem(QString::fromUtf8(kindOf(mode).entry), mode);
    Box_InputFlag->setCurrentIndex(std::max(0, Box_InputFlag->findData(ImportMode)));
    // Read back by hand because the signal is blocked; a mode that was not found in the box is
    // thereby replaced by that of the first entry.
    ImportMode = Box_InputFlag->currentData().toInt();
    setWindowTitle(QString::fromUtf8(kindOf(ImportMode).caption));
    ShowPage(0);
}

void TFrm_AA_InputData1::Box_InputFlagPropertiesChange() {
    if (Box_InputFlag->currentIndex() >= 0)
        ImportMode = Box_InputFlag->currentData().toInt();
}

// Checks the path, then lets a worker list the sheets. The old sheet names go at once, so a sheet
// of the former workbook cannot be chosen meanwhile; ShowSheets fills the box when the worker is
// done.
void TFrm_AA_InputData1::OpenWorkbook(const QString& path) {
    if (!QFileInfo(path).isFile()) {
        ShowInfo(QStringLiteral("您要导入的文件不存在，请重新选择！"));
        Edit1->setFocus();
        return;
    }
    Edit1->setText(path);
    Box_Sheet->clear();
    // Set here and not in the worker, so that a click on Next before the wait display appears
    // finds the read already running. SetReadingVisible clears it.
    m_reading = true;
    StartWorker(this, [path, stopped = NewReadStop()](Worker<TFrm_AA_InputData1>& w) {
        QStringList names;
        QString error;
        {
            // The inner block ends the wait before the names are handed over: the page is enabled
            // again by then, which setFocus in ShowSheets needs.
            auto wait = w.waitStep(&TFrm_AA_InputData1::SetReadingVisible, WaitTextLoading);
            error = office::listWorkbookSheets(path, names, {}, [&] { return stopped() || w.windowGone(); });
        }
        // A stopped read hands nothing back, neither names nor an error that the stop itself may
        // cause.
        if (!stopped())
            w.sync(&TFrm_AA_InputData1::ShowSheets, names, error);
    });
}

void TFrm_AA_InputData1::ShowSheets(const QStringList& names, const QString& error) {
    Box_Sheet->clear();
    if (!error.isEmpty()) {
        ShowInfo(QStringLiteral("您要导入的文件错误，请重新选择！详细信息：") + error);
        return;
    }
    // The user sees the name without its backquotes, but the untouched name stays as item data,
    // because StartReadSheet passes that one on to find the sheet.
    for (const QString& name : names)
        Box_Sheet->addItem(QString(name).remove(QLatin1Char('`')), name);
    if (Box_Sheet->count() > 0)
        Box_Sheet->setCurrentIndex(0);
    Box_Sheet->setFocus();
}

void TFrm_AA_InputData1::SpeedButton1Click() {
    const QString path =
        ui::askOpenFile({QStringLiteral("选择文件"),
                         {QStringLiteral("Excel文件(*.xls,*.xlsx) (*.xls *.xlsx *.XLS *.XLSX)")},
                         QString()},
                        this);
    if (!path.isEmpty())
        OpenWorkbook(path);
}

QString TFrm_AA_InputData1::TemplatePath() const {
    return AppRoot + QStringLiteral("/Template/") + QString::fromUtf8(kindOf(ImportMode).sample);
}

void TFrm_AA_InputData1::Label5Click() {
    const QString path = TemplatePath();
    if (!QFileInfo::exists(path)) {
        ShowInfo(QStringLiteral("导入模板不存在！"));
        return;
    }
    OpenOrTell(path, QStringLiteral("导入模板"));
}

void TFrm_AA_InputData1::OpenOrTell(const QString& path, const QString& what) {
    // Both texts go into one arg call, so a percent sign followed by a digit in the path is not
    // taken for a placeholder.
    if (!OpenExternal(QUrl::fromLocalFile(path)))
        ShowInfo(QStringLiteral("没有找到可以打开%1的程序！\r\n文件位置：%2")
                     .arg(what, QDir::toNativeSeparators(path)));
}

// Moves to a page and hides the tabs of the others, so the user changes pages through the buttons,
// where the checks are.
void TFrm_AA_InputData1::ShowPage(int page) {
    PageControl->setCurrentIndex(page);
    for (int i = 0; i < PageControl->count(); ++i)
        PageControl->setTabVisible(i, i == page);
    BitBtn1->setEnabled(page > 0);
    BitBtn2->setEnabled(page < 2);
}

// Checks in the order of the page's steps and puts the focus on the box to correct. The page
// changes only in ShowMapping, so a sheet that cannot be read leaves the user on the first page.
void TFrm_AA_InputData1::StartReadSheet() {
    if (m_reading)
        return;
    if (Edit1->text().isEmpty()) {
        ShowInfo(QStringLiteral("请选择您要导入的文件！"));
        Edit1->setFocus();
        return;
    }
    if (!QFileInfo(Edit1->text()).isFile()) {
        ShowInfo(QStringLiteral("您要导入的文件不存在，请重新选择！"));
        Edit1->setFocus();
        return;
    }
    if (Box_Sheet->currentIndex() < 0) {
        ShowInfo(QStringLiteral("请选择您要导入的工作表！"));
        Box_Sheet->setFocus();
        return;
    }
    m_reading = true;
    StartWorker(this, [path = Edit1->text(), name = Box_Sheet->currentData().toString(),
                       stopped = NewReadStop()](Worker<TFrm_AA_InputData1>& w) {
        // Shared because the worker fills the table and ShowMapping takes it on the UI thread; the
        // captured pointer keeps it alive across the hand-over.
        auto sheet = std::make_shared<office::SheetTable>();
        QString error;
        {
            auto wait = w.waitStep(&TFrm_AA_InputData1::SetReadingVisible, WaitTextLoading);
            error = office::readWorkbookSheet(path, name, *sheet, {},
                                              [&] { return stopped() || w.windowGone(); });
        }
        if (!stopped())
            w.sync(&TFrm_AA_InputData1::ShowMapping, sheet, error);
    });
}

void TFrm_AA_InputData1::ShowMapping(const std::shared_ptr<office::SheetTable>& sheet, const QString& error) {
    if (!error.isEmpty()) {
        ShowInfo(QStringLiteral("您要导入的文件错误，请重新选择！详细信息：") + error);
        return;
    }
    m_sheet = std::move(*sheet);
    const QList<ImportField>& fields = ImportFieldsOf(ImportMode);
    const QStringList matched = AutoMatchFields(fields, m_sheet.fields);
    ValueListEditor1->clearContents();
    ValueListEditor1->setRowCount(int(fields.size()));
    for (int i = 0; i < fields.size(); ++i) {
        auto* caption = new QTableWidgetItem(fields[i].caption);
        caption->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        ValueListEditor1->setItem(i, 0, caption);
        auto* box = new QComboBox(ValueListEditor1);
        box->setAccessibleName(fields[i].caption + QStringLiteral(" 文件字段"));
        box->setMaxVisibleItems(20);
        box->addItem(QString());
        box->addItems(MappingColumnNames(m_sheet.fields));
        // Entry 0 is the empty one, so the columns are shifted by one: a match at column index 2
        // selects entry 3, and no match gives -1 + 1 = 0, the empty entry.
        box->setCurrentIndex(std::max(0, int(m_sheet.fields.indexOf(matched[i])) + 1));
        // The cell under the box reads what the box shows.
        auto* shown = new QTableWidgetItem(box->currentText());
        shown->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        ValueListEditor1->setItem(i, 1, shown);
        // i is captured by value, because the loop variable is gone when the user changes a box.
        // The cell is looked up each time, since refilling the table replaces its items.
        connect(box, &QComboBox::currentTextChanged, ValueListEditor1,
                [table = ValueListEditor1, i](const QString& text) {
                    if (QTableWidgetItem* item = table->item(i, 1))
                        item->setText(text);
                });
        ValueListEditor1->setCellWidget(i, 1, box);
    }
    ShowPage(1);
}

void TFrm_AA_InputData1::BitBtn2Click() {
    if (PageControl->currentIndex() == 0) {
        StartReadSheet();
        return;
    }
    if (PageControl->currentIndex() != 1)
        return;
    // An asterisk in the caption marks a required field; the first one left empty stops the import
    // before earlier results are cleared.
    for (int i = 0; i < ValueListEditor1->rowCount(); ++i) {
        const auto* box = qobject_cast<QComboBox*>(ValueListEditor1->cellWidget(i, 1));
        if (ValueListEditor1->item(i, 0)->text().contains(QLatin1Char('*')) && box->currentText().isEmpty()) {
            ShowInfo(QStringLiteral("带*号的为必选字段，请重新选择！"));
            return;
        }
    }
    ListView3->clear();
    ListView2->clear();
    ShowPage(2);
    StartImport();
}

bool TFrm_AA_InputData1::hasUnsavedWork() const {
    return PageControl->currentIndex() == 1;
}

// Going back from the results keeps the mapping, so the import can be run again. Going on from the
// first page reads the sheet afresh and rebuilds the mapping, which drops choices made by hand.
void TFrm_AA_InputData1::BitBtn1Click() {
    if (PageControl->currentIndex() > 0)
        ShowPage(PageControl->currentIndex() - 1);
}

// Copies everything the worker needs, since widgets may be read only on the UI thread. mapped runs
// parallel to the field rows, with an empty text for a field left unmatched. The sheet is copied
// and not moved, so m_sheet serves another run.
void TFrm_AA_InputData1::StartImport() {
    ImportJob job;
    job.kind = ImportMode;
    job.sheet = m_sheet;
    for (int i = 0; i < ValueListEditor1->rowCount(); ++i)
        job.mapped << qobject_cast<QComboBox*>(ValueListEditor1->cellWidget(i, 1))->currentText();
    StartWorker(this, [job = std::move(job)](Worker<TFrm_AA_InputData1>& w) {
        auto wait = w.waitStep(&TFrm_AA_InputData1::SetWaitVisible, WaitTextSaving);
        WizardSink sink(w);
        SyncProgress<TFrm_AA_InputData1> progress(
            w, [](TFrm_AA_InputData1& wizard) -> os::Progress& { return wizard.ImportProgress(); });
        RunImport(job, sink, &progress);
    });
}

void TFrm_AA_InputData1::SetWaitVisible(bool show, const QString& text) {
    // Rows added during the import are not painted one by one; the lists repaint when the wait
    // ends.
    for (QTreeWidget* list : {ListView3, ListView2})
        list->setUpdatesEnabled(!show);
    SetSharedWaitVisible(this, show, text);
}

// Each read gets a flag of its own, so stopping one cannot stop a later one. The returned test
// shares ownership, so it stays valid after the wizard is gone, and the flag is atomic because the
// UI thread sets it while the worker reads it.
std::function<bool()> TFrm_AA_InputData1::NewReadStop() {
    m_stopReading = std::make_shared<std::atomic<bool>>(false);
    return [stop = m_stopReading] { return stop->load(); };
}

void TFrm_AA_InputData1::SetReadingVisible(bool show, const QString& text) {
    PageControl->setEnabled(!show);
    SpeedButton1->setEnabled(!show);
    if (show) {
        // ShowPage at the end sets both buttons again by the current page, so their former state
        // need not be remembered.
        BitBtn1->setEnabled(false);
        BitBtn2->setEnabled(false);
        if (Frm_WaitLoading1)
            Frm_WaitLoading1->start(text, 0);
        return;
    }
    m_reading = false;
    if (Frm_WaitLoading1)
        Frm_WaitLoading1->end();
    ShowPage(PageControl->currentIndex());
}

void TFrm_AA_InputData1::reject() {
    // A refused confirmation returns before the read is stopped, so the read goes on undisturbed.
    if (!confirmDiscard())
        return;
    if (m_reading) {
        // The read's worker stops its reading child and hands nothing back to a closed wizard.
        m_stopReading->store(true);
        // Ends the wait display and clears m_reading here, before the window closes, without
        // waiting for the worker to finish.
        SetReadingVisible(false, QString());
    }
    QDialog::reject();
}

void TFrm_AA_InputData1::AddImportResult(int error, int number, const QString& text) {
    // Any nonzero error sends the line to the failure list; the tree passed as parent owns the new
    // item.
    new QTreeWidgetItem(error ? ListView2 : ListView3, {ImportResultLine(ImportMode, error, number, text)});
}

void TFrm_AA_InputData1::WriteResults(QTreeWidget* list, const QString& fileName) {
    if (list->topLevelItemCount() == 0)
        return;
    QString text;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        text += list->topLevelItem(i)->text(0) + QStringLiteral("\r\n");
    const QString path = AppRoot + QLatin1Char('/') + fileName;
    // writeWholeFile reports a failure as a non-empty text; the file is then not opened.
    if (const QString failure = os::writeWholeFile(path, text.toUtf8()); !failure.isEmpty()) {
        ShowInfo(QStringLiteral("写入文件失败：") + path + QStringLiteral("（") + failure +
                 QStringLiteral("）"));
        return;
    }
    OpenOrTell(path, fileName);
}

void TFrm_AA_InputData1::N1Click() {
    WriteResults(ListView3, QStringLiteral("InSuccessInfo.txt"));
}

void TFrm_AA_InputData1::N2Click() {
    WriteResults(ListView2, QStringLiteral("InErrorInfo.txt"));
}
