#include "platform/ui/SaveFileDialog.h"

#include "platform/ui/DialogHandler.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/NameOnlyFileDialog.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace ui {

namespace {

DialogHandler<SaveFileHandler> installed;
DialogHandler<SaveRefusal> refusal;

// The request's filter (1 for the first) that the dialog shows as the text chosen; 0 for none.
int filterNumber(const SaveFileRequest& request, const QString& chosen) {
    for (qsizetype i = 0; i < request.filters.size(); ++i) {
        const QString& filter = request.filters[i];
        if (filter == chosen || (request.namesOnly && filter.section(u'(', 0, 0).trimmed() == chosen))
            return int(i) + 1;
    }
    return 0;
}

SaveFileAnswer showSaveDialog(const SaveFileRequest& request, QWidget* parent) {
    NameOnlyFileDialog dialog(parent, request.title, {});
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setOption(QFileDialog::HideNameFilterDetails, request.namesOnly);
    dialog.setNameFilters(request.filters);
    dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return {dialog.selectedFiles().constFirst(), filterNumber(request, dialog.selectedNameFilter())};
}

// The extension a name without one gets: the chosen filter's first pattern's, else the request's default.
QString addedSuffix(const SaveFileRequest& request, int filterIndex) {
    static const QRegularExpression pattern(QStringLiteral(R"(\*\.([^\s;)*?]+))"));
    const int index = filterIndex >= 1 ? filterIndex - 1 : 0;
    if (index < request.filters.size())
        if (const QRegularExpressionMatch m = pattern.match(request.filters[index]); m.hasMatch())
            return m.captured(1);
    return request.defaultSuffix;
}

} // namespace

SaveFileAnswer askSaveFile(const SaveFileRequest& request, QWidget* parent) {
    const SaveFileHandler handler = installed.get();
    SaveFileAnswer answer = handler ? handler(request) : showSaveDialog(request, parent);
    if (answer.path.isEmpty())
        return answer;
    const QFileInfo chosen(answer.path);
    if (chosen.suffix().isEmpty() && !chosen.fileName().isEmpty())
        if (const QString suffix = addedSuffix(request, answer.filterIndex); !suffix.isEmpty())
            answer.path += QLatin1Char('.') + suffix;
    if (const SaveRefusal refused = refusal.get(); refused)
        if (const QString why = refused(answer.path); !why.isEmpty()) {
            showMessage({MessageKind::Warning, QStringLiteral("提示"), why}, parent);
            return {};
        }
    return answer;
}

void setSaveRefusal(SaveRefusal check) {
    refusal.exchange(std::move(check));
}

SaveFileHandler setSaveFileHandler(SaveFileHandler handler) {
    return installed.exchange(std::move(handler));
}

} // namespace ui
