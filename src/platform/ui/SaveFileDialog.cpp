#include "platform/ui/SaveFileDialog.h"

#include "platform/ui/DialogHandler.h"

#include <QFileDialog>

namespace ui {

namespace {

DialogHandler<SaveFileHandler> installed;

SaveFileAnswer showSaveDialog(const SaveFileRequest& request, QWidget* parent) {
    QFileDialog dialog(parent, request.title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setDefaultSuffix(request.defaultSuffix);
    dialog.setNameFilters(request.filters);
    dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return {dialog.selectedFiles().constFirst(),
            int(request.filters.indexOf(dialog.selectedNameFilter())) + 1};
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
