#include "platform/ui/SaveFileDialog.h"

#include "platform/ui/DialogHook.h"

#include <QFileDialog>

namespace ui {

namespace {

DialogHook<SaveFileHandler>& hook() {
    static DialogHook<SaveFileHandler> h;
    return h;
}

SaveFileAnswer showDialog(const SaveFileRequest& request, QWidget* parent) {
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
    const SaveFileHandler handler = hook().get();
    return handler ? handler(request) : showDialog(request, parent);
}

SaveFileHandler setSaveFileHandler(SaveFileHandler handler) {
    return hook().set(std::move(handler));
}

} // namespace ui
