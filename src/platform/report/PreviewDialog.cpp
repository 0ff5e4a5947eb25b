#include "platform/report/PreviewDialog.h"

#include "platform/report/PageImage.h"
#include "platform/report/PdfExport.h"
#include "platform/ui/SaveFileDialog.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace report {

namespace {

constexpr double ScreenDpi = 96;
constexpr double FitWidth = -1;
constexpr double FitPage = -2;

const struct {
    const char* label;
    double zoom;
} ZoomChoices[] = {{"50%", 0.5},  {"75%", 0.75},      {"100%", 1.0},    {"150%", 1.5},
                   {"200%", 2.0}, {"页宽", FitWidth}, {"整页", FitPage}};

} // namespace

PreviewDialog::PreviewDialog(const PreparedReport& report, const PrintOptions& printOptions, QWidget* parent)
    : QDialog(parent), m_report(report), m_printOptions(printOptions) {
    setWindowTitle(QStringLiteral("打印预览"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    resize(900, 700);
    m_scroll = new QScrollArea(this);
    m_scroll->setAccessibleName(QStringLiteral("预览页面"));
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_pageView = new QLabel;
    m_scroll->setWidget(m_pageView);
    m_status = new QLabel(this);
    buildToolBar();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_scroll, 1);
    layout->addWidget(m_status);
    render();
}

// A command of the tool bar: its key, shown in its tip, and a place in the Tab order as any button has.
QAction* PreviewDialog::addCommand(const QString& caption, const QKeySequence& key,
                                   const std::function<void()>& run) {
    QAction* action = m_toolBar->addAction(caption);
    if (!key.isEmpty()) {
        action->setShortcut(key);
        action->setToolTip(caption + QStringLiteral(" (") + key.toString(QKeySequence::NativeText) +
                           QStringLiteral(")"));
    }
    connect(action, &QAction::triggered, this, run);
    m_toolBar->widgetForAction(action)->setFocusPolicy(Qt::StrongFocus);
    return action;
}

void PreviewDialog::buildToolBar() {
    m_toolBar = new QToolBar(this);
    addCommand(QStringLiteral("打印"), QKeySequence::Print, [this] { print(); });
    auto* exportButton = new QToolButton(m_toolBar);
    exportButton->setText(QStringLiteral("导出"));
    exportButton->setPopupMode(QToolButton::InstantPopup);
    exportButton->setFocusPolicy(Qt::StrongFocus);
    m_exportMenu = new QMenu(exportButton);
    connect(m_exportMenu->addAction(QStringLiteral("PDF")), &QAction::triggered, this,
            &PreviewDialog::askPdfFile);
    exportButton->setMenu(m_exportMenu);
    m_toolBar->addWidget(exportButton);
    m_toolBar->addSeparator();
    addCommand(QStringLiteral("首页"), QKeySequence(Qt::Key_Home), [this] { setCurrentPage(0); });
    addCommand(QStringLiteral("上一页"), QKeySequence(Qt::Key_PageUp),
               [this] { setCurrentPage(m_page - 1); });
    m_pageBox = new QSpinBox(m_toolBar);
    m_pageBox->setAccessibleName(QStringLiteral("页码"));
    m_pageBox->setRange(m_report.isEmpty() ? 0 : 1, std::max(0, m_report.pageCount()));
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int v) { setCurrentPage(v - 1); });
    m_toolBar->addWidget(m_pageBox);
    m_pageCountLabel = new QLabel(QStringLiteral(" / %1 ").arg(m_report.pageCount()), m_toolBar);
    m_toolBar->addWidget(m_pageCountLabel);
    addCommand(QStringLiteral("下一页"), QKeySequence(Qt::Key_PageDown),
               [this] { setCurrentPage(m_page + 1); });
    addCommand(QStringLiteral("末页"), QKeySequence(Qt::Key_End),
               [this] { setCurrentPage(m_report.pageCount() - 1); });
    m_toolBar->addSeparator();
    buildZoomBox();
    m_toolBar->addSeparator();
    // Esc closes the dialog as it closes every dialog.
    addCommand(QStringLiteral("关闭"), {}, [this] { reject(); })->setToolTip(QStringLiteral("关闭 (Esc)"));
}

void PreviewDialog::buildZoomBox() {
    m_zoomBox = new QComboBox(m_toolBar);
    m_zoomBox->setAccessibleName(QStringLiteral("缩放"));
    for (const auto& z : ZoomChoices)
        m_zoomBox->addItem(QString::fromUtf8(z.label), z.zoom);
    m_zoomBox->setCurrentIndex(2);
    connect(m_zoomBox, &QComboBox::activated, this, &PreviewDialog::applyZoomChoice);
    m_toolBar->addWidget(m_zoomBox);
}

void PreviewDialog::applyZoomChoice(int index) {
    const double choice = m_zoomBox->itemData(index).toDouble();
    if (choice > 0 || m_report.isEmpty()) {
        setZoom(choice > 0 ? choice : 1.0);
        return;
    }
    const QSizeF mm = m_report.pages[m_page].size();
    const QSize room = m_scroll->viewport()->size() - QSize(8, 8);
    const double byWidth = room.width() / (mm.width() / 25.4 * ScreenDpi);
    const double byHeight = room.height() / (mm.height() / 25.4 * ScreenDpi);
    setZoom(choice == FitWidth ? byWidth : std::min(byWidth, byHeight));
}

void PreviewDialog::setCurrentPage(int page) {
    const int clamped = std::clamp(page, 0, std::max(0, m_report.pageCount() - 1));
    if (clamped == m_page && m_pageBox->value() == clamped + 1)
        return;
    m_page = clamped;
    render();
}

void PreviewDialog::setZoom(double zoom) {
    m_zoom = std::clamp(zoom, 0.1, 8.0);
    render();
}

void PreviewDialog::render() {
    if (m_report.isEmpty()) {
        m_pageView->clear();
        m_pageView->resize(1, 1);
        m_status->setText(QStringLiteral("没有页面"));
        return;
    }
    const QSignalBlocker block(m_pageBox);
    m_pageBox->setValue(m_page + 1);
    const double ratio = devicePixelRatioF();
    QImage image = renderPage(m_report.pages[m_page], ScreenDpi * m_zoom * ratio);
    image.setDevicePixelRatio(ratio);
    m_pageView->setPixmap(QPixmap::fromImage(image));
    m_pageView->resize(image.size() / ratio);
    m_status->setText(QStringLiteral("第 %1 页，共 %2 页").arg(m_page + 1).arg(m_report.pageCount()));
}

QString PreviewDialog::statusText() const {
    return m_status->text();
}

void PreviewDialog::showOutcome(const QString& text) {
    m_status->setText(text);
}

void PreviewDialog::print() {
    PrintOptions options = m_printOptions;
    options.showDialog = true;
    const PrintResult result = printReport(m_report, options, this);
    if (result.status == PrintResult::Status::Failed)
        showOutcome(QStringLiteral("打印失败：") + result.error);
    emit printed(result);
}

void PreviewDialog::askPdfFile() {
    const ui::SaveFileAnswer answer = ui::askSaveFile({QStringLiteral("导出 PDF"),
                                                       m_exportBaseName + QStringLiteral(".pdf"),
                                                       QStringLiteral("pdf"),
                                                       {QStringLiteral("PDF 文件 (*.pdf)")}},
                                                      this);
    if (!answer.path.isEmpty())
        exportToPdf(answer.path);
}

void PreviewDialog::exportToPdf(const QString& path) {
    const QString error = report::exportPdf(m_report, path);
    showOutcome(error.isEmpty() ? QStringLiteral("已导出：") + path : QStringLiteral("导出失败：") + error);
    if (error.isEmpty())
        emit saved(ExportFormat::Pdf, {path});
}

} // namespace report
