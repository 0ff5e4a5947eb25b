#include "printing/PrintBill.h"

#include "core/AppGlobals.h"
#include "core/DataAccess.h"
#include "core/ui/Messages.h"
#include "platform/db/MemTable.h"
#include "platform/report/PreviewDialog.h"
#include "platform/report/Report.h"
#include "platform/report/TextObject.h"
#include "printing/PreviewExports.h"
#include "printing/PrintData.h"
#include "printing/PrintStyleKind.h"
#include "printing/ReportDesigner.h"
#include "shell/Clt_DM2.h"

namespace {

using Status = PrintBillResult::Status;

// One PrintBill call: the filled report and what is known of the print so far.
class BillPrint {
public:
    BillPrint(const PrintRequest& request, QWidget* parent)
        : m_request(request), m_parent(parent), m_report(Clt_DM1->frxReport1) {}

    PrintBillResult run();

private:
    QString fill();
    QString loadTemplate();
    QString fillNote();
    QString fillLabels();
    QString prepareLabels(const QList<std::pair<int, int>>& labels);
    void setTitle();
    void prepareUnlessDone();
    bool counts() const { return CountsPrint(m_request, m_result.style); }

    void preview();
    void printDirectly();
    void printed();
    PrintBillResult& fail(Status status, const QString& reason);

    const PrintRequest& m_request;
    QWidget* m_parent;
    report::Report& m_report;
    PrintBillResult m_result;
    bool m_labelsPrepared = false;
};

// The note number of the header loaded into FDM_PrintData1; "" without a row.
QString loadedBillCode() {
    const db::MemTable& header = Clt_DM1->FDM_PrintData1;
    return header.rowCount() > 0 ? header.value(0, header.fieldIndex(QStringLiteral("单据编号"))).toString()
                                 : QString();
}

// ss_sale.billcode of the note, read into the label work list.
QString storedBillCode(int saleid) {
    db::MemTable& t = Clt_DM1->FDM_PrintBarcode;
    LoadQuery(t, QueryMode::AllRows, "ss_sale", "billcode", "saleid asc", 0,
              SqlText::equals(QStringLiteral("saleid"), saleid));
    return t.rowCount() > 0 ? t.value(0, 0).toString() : QString();
}

PrintBillResult BillPrint::run() {
    if (const QString error = fill(); !error.isEmpty())
        return fail(Status::Failed, error);
    if (m_request.designFlag != 0) {
        OpenReportDesigner(m_report, m_parent);
        m_result.status = Status::Shown;
        return m_result;
    }
    setTitle();
    if (m_request.exportFlag) {
        prepareUnlessDone();
        m_result.status = Status::Filled;
        return m_result;
    }
    if (m_request.saleid > 0 && !PrintPreviewFlag)
        printDirectly();
    else
        preview();
    return m_result;
}

QString BillPrint::fill() {
    if (const QString error = ReadPrintStyle(m_request.printcfgid, m_result.style); !error.isEmpty())
        return error;
    if (!m_result.style.found)
        return QStringLiteral("打印样式不存在，请在打印配置中重新选择！");
    if (const QString error = loadTemplate(); !error.isEmpty())
        return error;
    switch (m_result.style.flag) {
    case PrintKindStatement:
        return LoadStatementData(m_request.condition);
    case PrintKindLabels:
        return m_request.saleid < 1 ? fillNote() : fillLabels();
    default:
        return fillNote();
    }
}

QString BillPrint::loadTemplate() {
    QString error;
    const QString path = PrintTemplatePath(m_result.style.printFile, &error);
    if (path.isEmpty()) {
        m_report.clear();
        return error;
    }
    error = m_report.loadFromFile(path);
    if (!error.isEmpty())
        return QStringLiteral("打印模板无法读取：") + error;
    if (m_report.reportTemplate().isEmpty())
        return QStringLiteral("打印模板“%1”没有页面！").arg(m_result.style.printFile);
    return {};
}

QString BillPrint::fillNote() {
    const int id = std::max(0, m_request.saleid);
    QString error = LoadPrintData(PrintDataHeader, id);
    if (!error.isEmpty())
        return error;
    PrintedBillCode = loadedBillCode();
    m_result.billCode = PrintedBillCode;
    return LoadPrintData(PrintDataRows, id);
}

QString BillPrint::fillLabels() {
    db::MemTable& list = Clt_DM1->FDM_PrintBarcode;
    const LoadResult load =
        LoadQuery(list, QueryMode::AllRows, "ss_saledetail a", "saledetailid,barcodecnt", "saledetailid asc",
                  0, SqlText(QStringLiteral(" barcodecnt>0 and saleid=?"), {m_request.saleid}));
    if (!load.ok)
        return QStringLiteral("读取打印数据失败！");
    QList<std::pair<int, int>> labels;
    for (int row = 0; row < list.rowCount(); ++row)
        labels.append({list.value(row, 0).toInt(), list.value(row, 1).toInt()});
    if (labels.isEmpty()) {
        QString error = LoadPrintData(PrintDataHeader, 0);
        if (error.isEmpty())
            error = LoadPrintData(PrintDataRows, 0);
        PrintedBillCode = storedBillCode(m_request.saleid);
        m_result.billCode = PrintedBillCode;
        return error;
    }
    if (const QString error = LoadPrintData(PrintDataHeader, m_request.saleid); !error.isEmpty())
        return error;
    PrintedBillCode = loadedBillCode();
    m_result.billCode = PrintedBillCode;
    return prepareLabels(labels);
}

// Each row's labels, row after row, in one prepared report: the first clears earlier pages.
QString BillPrint::prepareLabels(const QList<std::pair<int, int>>& labels) {
    bool first = true;
    for (const auto& [detailId, count] : labels)
        for (int i = 0; i < count; ++i) {
            if (const QString error = LoadPrintData(PrintDataRow, detailId); !error.isEmpty())
                return error;
            setTitle();
            m_report.prepare(first);
            first = false;
        }
    m_labelsPrepared = !first;
    return {};
}

void BillPrint::setTitle() {
    if (auto* title = m_report.find<report::TextObject>(QStringLiteral("Title"))) {
        title->visible = true;
        title->text = CompanyName + m_result.style.mydefineName;
    }
}

void BillPrint::prepareUnlessDone() {
    if (!m_labelsPrepared)
        m_report.prepare(true);
}

void BillPrint::printDirectly() {
    prepareUnlessDone();
    const bool dialog = std::exchange(m_report.printOptions().showDialog, false);
    const report::PrintResult outcome = m_report.print(m_parent);
    m_report.printOptions().showDialog = dialog;
    switch (outcome.status) {
    case report::PrintResult::Status::Printed:
        printed();
        if (!m_result.error.isEmpty())
            ShowInfo(m_result.error);
        break;
    case report::PrintResult::Status::NoPages:
        fail(Status::Failed, QStringLiteral("报表没有可打印的页面！"));
        break;
    case report::PrintResult::Status::Cancelled:
        fail(Status::Cancelled, QStringLiteral("打印已取消。"));
        break;
    case report::PrintResult::Status::Failed:
        fail(Status::Failed, QStringLiteral("打印失败：") + outcome.error);
        break;
    }
}

// The preview; a stored note is counted when it is first printed from there.
void BillPrint::preview() {
    prepareUnlessDone();
    m_result.status = Status::Shown;
    auto previous = m_report.previewHook();
    m_report.setPreviewHook([&](report::PreviewDialog& dialog) {
        AddPreviewExports(dialog);
        if (previous)
            previous(dialog);
        QObject::connect(&dialog, &report::PreviewDialog::printed, &dialog,
                         [this](const report::PrintResult& outcome) {
                             if (outcome.printed() && m_result.status != Status::Printed)
                                 printed();
                         });
    });
    m_report.showPreparedReport(m_parent);
    m_report.setPreviewHook(previous);
    if (!m_result.error.isEmpty())
        ShowInfo(m_result.error);
}

// Counts the print of a stored note; a count that cannot be stored is told when the output is over.
void BillPrint::printed() {
    m_result.status = Status::Printed;
    if (!counts())
        return;
    m_result.error = RecordBillPrint(m_request, m_result.style, m_result.billCode);
    m_result.recorded = m_result.error.isEmpty();
}

PrintBillResult& BillPrint::fail(Status status, const QString& reason) {
    m_result.status = status;
    m_result.error = reason;
    if (!m_request.exportFlag)
        ShowInfo(reason);
    return m_result;
}

} // namespace

PrintBillResult PrintBill(const PrintRequest& request, QWidget* parent) {
    return BillPrint(request, parent).run();
}
