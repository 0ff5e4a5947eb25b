/*
 * Carries one print request from its style to its output through the data module's shared report.
 * BillPrint::run reads the style, loads the template, fills the print data sets and then leaves by
 * one of four ways: designer, export, direct print or preview. Filling comes before preparing
 * because the pages are built from what the data sets hold at that moment; labels are prepared
 * during the fill, one at a time. Status, style, note number and error gather in one result
 * object, and within this flow a print is counted only from printed(), after the output succeeded.
 */
#include "printing/PrintBill.h"

#include "core/AppGlobals.h"
#include "core/DataAccess.h"
#include "core/ui/Messages.h"
#include "platform/db/MemTable.h"
#include "platform/report/Report.h"
#include "printing/PrintData.h"
#include "printing/PrintFill.h"
#include "printing/PrintOutput.h"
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

    // Held by reference, so the object must not outlive the request; PrintBill uses it as a
    // temporary within one expression.
    const PrintRequest& m_request;
    QWidget* m_parent;
    report::Report& m_report;
    PrintBillResult m_result;
    // True once prepareLabels has built pages. Another prepare(true) would clear them and leave
    // only the pages of the last row loaded.
    bool m_labelsPrepared = false;
};

// ss_sale.billcode of the note, read into the label work list.
QString storedBillCode(int saleid) {
    // Replaces what FDM_PrintBarcode held, so a caller must be done with its label rows.
    db::MemTable& t = Clt_DM1->FDM_PrintBarcode;
    LoadQuery(t, QueryMode::AllRows, "ss_sale", "billcode", "saleid asc", 0,
              SqlText::equals(QStringLiteral("saleid"), saleid));
    return t.rowCount() > 0 ? t.value(0, 0).toString() : QString();
}

PrintBillResult BillPrint::run() {
    if (const QString error = fill(); !error.isEmpty())
        return fail(Status::Failed, error);
    // Designing leaves before the title is set, so for notes and statements the designer gets the
    // template's own Title text.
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
    // Without a stored note the preview opens even when PrintPreviewFlag is off, so a statement is
    // not sent straight to the printer.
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
    if (const QString error = LoadStyleTemplate(m_report, m_result.style); !error.isEmpty())
        return error;
    switch (m_result.style.flag) {
    case PrintKindStatement:
        return LoadStatementData(m_request.condition);
    case PrintKindLabels:
        // A label style without a note is filled like note 0: the data sets have their columns but
        // no rows, and no label is prepared here.
        return m_request.saleid < 1 ? fillNote() : fillLabels();
    default:
        return fillNote();
    }
}

QString BillPrint::fillNote() {
    return FillNoteData(m_request.saleid, m_result.billCode);
}

// Collects each row's key and label count, then has the labels prepared. Rows with the counts 2, 0
// and 1 give two pairs, since the query drops the 0, and so three labels.
QString BillPrint::fillLabels() {
    db::MemTable& list = Clt_DM1->FDM_PrintBarcode;
    const LoadResult load =
        LoadQuery(list, QueryMode::AllRows, "ss_saledetail a", "saledetailid,barcodecnt", NoteRowOrder, 0,
                  SqlText(QStringLiteral(" barcodecnt>0 and saleid=?"), {m_request.saleid}));
    if (!load.ok)
        return QStringLiteral("读取打印数据失败！");
    QList<std::pair<int, int>> labels;
    for (int row = 0; row < list.rowCount(); ++row)
        labels.append({list.value(row, 0).toInt(), list.value(row, 1).toInt()});
    // With no labels to print, both data sets are loaded for id 0, which removes the rows of an
    // earlier print but keeps the columns. The header then has no row to take the number from, so
    // it is read from ss_sale.
    if (labels.isEmpty()) {
        QString error = LoadPrintData(PrintDataHeader, 0);
        if (error.isEmpty())
            error = LoadPrintData(PrintDataRows, 0);
        m_result.billCode = storedBillCode(m_request.saleid);
        return error;
    }
    if (const QString error = FillNoteHeader(m_request.saleid, m_result.billCode); !error.isEmpty())
        return error;
    return prepareLabels(labels);
}

// Each row's labels, row after row, in one prepared report: the first clears earlier pages.
QString BillPrint::prepareLabels(const QList<std::pair<int, int>>& labels) {
    bool first = true;
    for (const auto& [detailId, count] : labels)
        for (int i = 0; i < count; ++i) {
            // FDM_PrintData2 holds just this one row while its label is prepared; the header
            // loaded before serves all labels.
            if (const QString error = LoadPrintData(PrintDataRow, detailId); !error.isEmpty())
                return error;
            setTitle();
            // For the counts 2 and 1 the calls get true, false, false: later labels are appended
            // to the first.
            m_report.prepare(first);
            first = false;
        }
    m_labelsPrepared = !first;
    return {};
}

void BillPrint::setTitle() {
    SetReportTitle(m_report, m_result.style);
}

void BillPrint::prepareUnlessDone() {
    if (!m_labelsPrepared)
        m_report.prepare(true);
}

void BillPrint::printDirectly() {
    prepareUnlessDone();
    const PrintOutcome outcome = PrintPreparedPages(m_report, m_parent);
    // A cancel goes through fail() too, so the operator is told of it, but it keeps its own
    // status.
    if (outcome.status != PrintOutcome::Status::Printed) {
        fail(outcome.status == PrintOutcome::Status::Cancelled ? Status::Cancelled : Status::Failed,
             outcome.error);
        return;
    }
    printed();
    if (!m_result.error.isEmpty())
        ShowInfo(m_result.error);
}

// The preview; a stored note is counted when it is first printed from there.
void BillPrint::preview() {
    prepareUnlessDone();
    // Set before the preview opens, because printed() runs from within it and raises the status to
    // Printed. Set afterwards, this line would overwrite that.
    m_result.status = Status::Shown;
    PreviewPreparedPages(m_report, m_parent, m_result.billCode, [this] { printed(); });
    if (!m_result.error.isEmpty())
        ShowInfo(m_result.error);
}

// Counts the print of a stored note; a count that cannot be stored is told when the output is over.
void BillPrint::printed() {
    m_result.status = Status::Printed;
    if (!counts())
        return;
    // The status stays Printed when the count cannot be stored, since the pages are already out;
    // the error text and recorded = false tell the caller.
    m_result.error = RecordBillPrint(m_request, m_result.style, m_result.billCode);
    m_result.recorded = m_result.error.isEmpty();
}

PrintBillResult& BillPrint::fail(Status status, const QString& reason) {
    m_result.status = status;
    m_result.error = reason;
    // An export shows no message here; its caller finds the reason in the result.
    if (!m_request.exportFlag)
        ShowInfo(reason);
    return m_result;
}

} // namespace

PrintBillResult PrintBill(const PrintRequest& request, QWidget* parent) {
    return BillPrint(request, parent).run();
}
