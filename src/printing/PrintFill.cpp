/*
 * Provides the steps that turn a style and a note's key into a filled report: template, title,
 * header and rows. A step that can fail returns its reason as text, and an empty string lets the
 * caller go on. The template must be loaded before the title is set, since the title goes into one
 * of its objects.
 */
#include "printing/PrintFill.h"

#include "core/AppGlobals.h"
#include "platform/db/MemTable.h"
#include "platform/report/Report.h"
#include "platform/report/TextObject.h"
#include "printing/PrintData.h"
#include "printing/PrintedPlaces.h"
#include "printing/PrintStyles.h"
#include "shell/Clt_DM2.h"

QString LoadStyleTemplate(report::Report& report, const PrintStyle& style) {
    QString error;
    const QString path = PrintTemplatePath(style.printFile, &error);
    if (path.isEmpty()) {
        // The report is shared between prints, so without this an earlier template would stay
        // loaded under the new style.
        report.clear();
        return error;
    }
    error = report.loadFromFile(path);
    if (!error.isEmpty())
        return QStringLiteral("打印模板无法读取：") + error;
    if (report.reportTemplate().isEmpty())
        return QStringLiteral("打印模板“%1”没有页面！").arg(style.printFile);
    ApplyPrintedPlaces(report);
    return {};
}

void SetReportTitle(report::Report& report, const PrintStyle& style) {
    if (auto* title = report.find<report::TextObject>(QStringLiteral("Title"))) {
        // The title is shown even where the template hides it.
        title->visible = true;
        title->text = CompanyName + style.mydefineName;
    }
}

QString FillNoteHeader(int saleid, QString& billCode) {
    // A negative key becomes 0, so it loads columns without a row. When the load fails, billCode
    // keeps its earlier value.
    if (const QString error = LoadPrintData(PrintDataHeader, std::max(0, saleid)); !error.isEmpty())
        return error;
    const db::MemTable& header = Clt_DM1->FDM_PrintData1;
    billCode = header.rowCount() > 0
                   ? header.value(0, header.fieldIndex(QStringLiteral("单据编号"))).toString()
                   : QString();
    return {};
}

QString FillNoteData(int saleid, QString& billCode) {
    if (const QString error = FillNoteHeader(saleid, billCode); !error.isEmpty())
        return error;
    return LoadPrintData(PrintDataRows, std::max(0, saleid));
}
