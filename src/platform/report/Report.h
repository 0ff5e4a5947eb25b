#pragma once

#include "platform/report/DataSet.h"
#include "platform/report/FunctionRegistry.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportPrinter.h"
#include "platform/report/ReportTemplate.h"

#include <QList>

#include <functional>

class QWidget;

namespace report {

class PreviewDialog;

// A report: its template, the data sets and functions its expressions use, the pages it was prepared into,
// and their output to the preview, the printer or a PDF file.
class Report {
public:
    // --- template ---
    ReportTemplate& reportTemplate() { return m_template; }
    const ReportTemplate& reportTemplate() const { return m_template; }
    // Loading empties the report and its prepared pages first; a file that does not exist leaves it empty
    // and gives "". Else "" on success or the reason.
    QString loadFromFile(const QString& path);
    QString saveToFile(const QString& path) const;
    const QString& fileName() const { return m_fileName; }
    void clear();

    ReportObject* findObject(const QString& name) const { return m_template.findObject(name); }
    template <typename T> T* find(const QString& name) const { return m_template.find<T>(name); }

    // --- data and functions ---
    // The data sets are not owned; a data set of the same user name replaces the earlier one.
    void addDataSet(const DataSet* dataSet);
    void removeDataSet(const DataSet* dataSet);
    const QList<const DataSet*>& dataSets() const { return m_dataSets; }
    FunctionRegistry& functions() { return m_functions; }
    const FunctionRegistry& functions() const { return m_functions; }

    // --- output ---
    // Lays the template out over the data sets; with `clearPrevious` false the pages go after those
    // prepared before.
    void prepare(bool clearPrevious = true);
    const PreparedReport& prepared() const { return m_prepared; }
    PreparedReport& prepared() { return m_prepared; }

    // The print options: the dialog switch and the printer (empty: the template's printer, else the default).
    PrintOptions& printOptions() { return m_printOptions; }
    const PrintOptions& printOptions() const { return m_printOptions; }

    // Prepares the report and shows it in the modal preview; returns when the preview is closed.
    void showReport(QWidget* parent = nullptr);
    // Shows the pages as they were prepared.
    void showPreparedReport(QWidget* parent = nullptr);
    // Called with each preview before it is shown (to add export entries, to follow prints).
    void setPreviewHook(std::function<void(PreviewDialog&)> hook) { m_previewHook = std::move(hook); }
    const std::function<void(PreviewDialog&)>& previewHook() const { return m_previewHook; }

    // Prints the prepared pages with the print options.
    PrintResult print(QWidget* parent = nullptr) const;
    QString exportToPdf(const QString& path) const;
    // Writes the prepared pages in any export format (see exportReport).
    ExportResult exportTo(ExportFormat format, const QString& path, const ExportOptions& options = {}) const;

private:
    PrintOptions effectivePrintOptions() const;

    ReportTemplate m_template;
    QString m_fileName;
    QList<const DataSet*> m_dataSets;
    FunctionRegistry m_functions;
    PreparedReport m_prepared;
    PrintOptions m_printOptions;
    std::function<void(PreviewDialog&)> m_previewHook;
};

} // namespace report
