#include "shell/GridExport.h"

#include "core/ui/Messages.h"
#include "platform/office/ExportFormat.h"
#include "platform/ui/GridView.h"
#include "platform/ui/SaveFileDialog.h"
#include "shell/GridCellSource.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QTabWidget>

namespace {

// The extension a format's file gets is its filter's.
struct FormatChoice {
    const char* filter;
    office::ExportFormat format;
};

constexpr FormatChoice Formats[] = {
    {"Excel2007 文件(*.xlsx)", office::ExportFormat::Xlsx},
    {"Excel2003 文件(*.xls)", office::ExportFormat::Xls},
    {"文本文件(*.txt)", office::ExportFormat::Text},
    {"HTML文件(*.html)", office::ExportFormat::Html},
    {"XML文件(*.xml)", office::ExportFormat::Xml},
};

class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

QString captionOf(const QWidget* control) {
    if (control->isWindow())
        return control->windowTitle();
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    return control->windowTitle();
}

// The caption of the tab page the grid lies on directly; "" when it does not lie on one.
QString tabCaptionOf(QWidget* view) {
    QWidget* page = view->parentWidget();
    QWidget* stack = page ? page->parentWidget() : nullptr;
    const auto* tabs = qobject_cast<const QTabWidget*>(stack ? stack->parentWidget() : nullptr);
    const int index = tabs ? tabs->indexOf(page) : -1;
    return index >= 0 ? tabs->tabText(index) : QString();
}

// Characters a file name may not hold become "_".
QString cleanFileName(QString name) {
    for (QChar& c : name)
        if (c.unicode() < 0x20 || QStringLiteral("\\/:*?\"<>|").contains(c))
            c = u'_';
    return name;
}

QString proposedName(const QWidget* captionControl, QWidget* view) {
    QString name;
    if (captionControl) {
        name = captionOf(captionControl);
        const QString tab = tabCaptionOf(view);
        if (!tab.isEmpty())
            name += u'_' + tab;
    }
    return cleanFileName(name + u'_' +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")));
}

ui::SaveFileRequest saveRequest(const QString& fileName) {
    ui::SaveFileRequest request{QStringLiteral("导出数据"), fileName, QStringLiteral("XLSX"), {}};
    request.filterSuffixOnly = true; // the file is written in the chosen filter's format
    for (const FormatChoice& choice : Formats)
        request.filters.append(QString::fromUtf8(choice.filter));
    return request;
}

} // namespace

void ExportGridToFile(QWidget* captionControl, ui::GridView* view) {
    if (view->model()->rowCount() == 0) {
        ShowInfo(QStringLiteral("当前无数据！"));
        return;
    }
    const ui::SaveFileAnswer answer = ui::askSaveFile(saveRequest(proposedName(captionControl, view)), view);
    const QString& path = answer.path;
    if (path.isEmpty() || answer.filterIndex < 1 || answer.filterIndex > int(std::size(Formats)))
        return;
    const FormatChoice& choice = Formats[answer.filterIndex - 1];
    QString failure;
    {
        WaitCursor cursor;
        const GridCellSource cells(*view, GridCellSource::exportedRows(*view));
        failure = office::writeCells(choice.format, cells, path);
    }
    ShowInfo(failure.isEmpty() ? QStringLiteral("导出成功！已保存到本机电脑上：") + path
                               : QStringLiteral("导出失败！\r\n") + failure);
}
