#include "platform/ui/SaveFileDialog.h"

#include <QFileDialog>
#include <mutex>

namespace ui {

namespace {

std::mutex handlerMutex;
SaveFileHandler& currentHandler() {
    static SaveFileHandler handler;
    return handler;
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
    SaveFileHandler handler;
    {
        std::lock_guard lock(handlerMutex);
        handler = currentHandler();
    }
    return handler ? handler(request) : showDialog(request, parent);
}

SaveFileHandler setSaveFileHandler(SaveFileHandler handler) {
    std::lock_guard lock(handlerMutex);
    return std::exchange(currentHandler(), std::move(handler));
}

} // namespace ui
