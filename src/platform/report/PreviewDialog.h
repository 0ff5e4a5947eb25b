#pragma once

#include "platform/report/PreparedReport.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportPrinter.h"

#include <QDialog>
#include <QKeySequence>

#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QScrollArea;
class QSpinBox;
class QToolBar;

namespace report {

// The modal preview of prepared pages: page navigation, zoom, printing through the printer dialog and an
// export menu ("PDF" built in, asking for the file through the save-file routine; callers add their own
// entries to exportMenu()). Every command is reached by Tab and by its key: Ctrl+P prints, Home, Page Up,
// Page Down and End go to the first, previous, next and last page, Esc closes.
class PreviewDialog : public QDialog {
    Q_OBJECT
public:
    PreviewDialog(const PreparedReport& report, const PrintOptions& printOptions, QWidget* parent = nullptr);

    int pageCount() const { return m_report.pageCount(); }
    int currentPage() const { return m_page; } // from 0
    void setCurrentPage(int page);
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    QMenu* exportMenu() const { return m_exportMenu; }
    const PreparedReport& report() const { return m_report; }
    // The text of the status line (page number, the outcome of the last print or export).
    QString statusText() const;

    void print();
    void exportToPdf(const QString& path);
    // The name the save dialogs of the exports propose, without suffix ("报表" unless set).
    void setExportBaseName(const QString& name) { m_exportBaseName = name; }
    const QString& exportBaseName() const { return m_exportBaseName; }

signals:
    void printed(const report::PrintResult& result);
    // The pages were written to files from the preview: by its PDF entry, or by an entry a caller added
    // (which emits it itself).
    void saved(report::ExportFormat format, const QStringList& files);

private:
    void buildToolBar();
    QAction* addCommand(const QString& caption, const QKeySequence& key, const std::function<void()>& run);
    void buildZoomBox();
    void render();
    void applyZoomChoice(int index);
    void askPdfFile();
    void showOutcome(const QString& text);

    const PreparedReport& m_report;
    PrintOptions m_printOptions;
    int m_page = 0;
    double m_zoom = 1.0;
    QToolBar* m_toolBar = nullptr;
    QSpinBox* m_pageBox = nullptr;
    QLabel* m_pageCountLabel = nullptr;
    QComboBox* m_zoomBox = nullptr;
    QMenu* m_exportMenu = nullptr;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_pageView = nullptr;
    QLabel* m_status = nullptr;
    QString m_exportBaseName = QStringLiteral("报表");
};

} // namespace report
