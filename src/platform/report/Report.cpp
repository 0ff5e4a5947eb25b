#include "platform/report/Report.h"

#include "platform/report/PdfExport.h"
#include "platform/report/PreviewDialog.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/TemplateFile.h"

namespace report {

QString Report::loadFromFile(const QString& path) {
    clear();
    m_fileName = path;
    return loadTemplate(path, m_template);
}

QString Report::saveToFile(const QString& path) const {
    return saveTemplate(path, m_template);
}

void Report::clear() {
    m_template.clear();
    m_prepared.clear();
    m_fileName.clear();
}

void Report::addDataSet(const DataSet* dataSet) {
    for (const DataSet*& d : m_dataSets)
        if (d->userName().compare(dataSet->userName(), Qt::CaseInsensitive) == 0) {
            d = dataSet;
            return;
        }
    m_dataSets.append(dataSet);
}

void Report::removeDataSet(const DataSet* dataSet) {
    m_dataSets.removeAll(dataSet);
}

void Report::prepare(bool clearPrevious) {
    if (clearPrevious)
        m_prepared.clear();
    ReportEngine(m_template, m_dataSets, m_functions).prepare(m_prepared);
}

void Report::showReport(QWidget* parent) {
    prepare(true);
    showPreparedReport(parent);
}

void Report::showPreparedReport(QWidget* parent) {
    PreviewDialog dialog(m_prepared, effectivePrintOptions(), parent);
    if (m_previewHook)
        m_previewHook(dialog);
    dialog.exec();
}

PrintOptions Report::effectivePrintOptions() const {
    PrintOptions options = m_printOptions;
    if (options.printerName.isEmpty())
        options.printerName = m_template.printerName;
    return options;
}

PrintResult Report::print(QWidget* parent) const {
    return printReport(m_prepared, effectivePrintOptions(), parent);
}

QString Report::exportToPdf(const QString& path) const {
    return exportPdf(m_prepared, path);
}

ExportResult Report::exportTo(ExportFormat format, const QString& path, const ExportOptions& options) const {
    return exportReport(m_prepared, format, path, options);
}

} // namespace report
