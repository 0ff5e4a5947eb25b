#include "platform/ui/SaveFileDialog.h"

#include "platform/ui/DialogHandler.h"
#include "platform/ui/NameOnlyFileDialog.h"

namespace ui {

namespace {

DialogHandler<SaveFileHandler> installed;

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
    dialog.setDefaultSuffix(request.defaultSuffix);
    dialog.setNameFilters(request.filters);
    dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return {dialog.selectedFiles().constFirst(), filterNumber(request, dialog.selectedNameFilter())};
}

} // namespace

SaveFileAnswer askSaveFile(const SaveFileRequest& request, QWidget* parent) {
    const SaveFileHandler answer = installed.get();
    return answer ? answer(request) : showSaveDialog(request, parent);
}

SaveFileHandler setSaveFileHandler(SaveFileHandler handler) {
    return installed.exchange(std::move(handler));
}

} // namespace ui
