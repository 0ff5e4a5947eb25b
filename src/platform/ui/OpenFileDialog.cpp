#include "platform/ui/OpenFileDialog.h"

#include "platform/ui/DialogHook.h"

#include <QFileDialog>

namespace ui {

namespace {

DialogHook<OpenFileHandler>& hook() {
    static DialogHook<OpenFileHandler> h;
    return h;
}

QString ask(const OpenFileRequest& request, QWidget* parent) {
    if (const OpenFileHandler handler = hook().get())
        return handler(request);
    QFileDialog dialog(parent, request.title);
    if (request.kind == OpenFileRequest::Kind::Folder) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
    } else {
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilters(request.filters);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

QString askOpenFile(const QString& title, const QStringList& filters, QWidget* parent) {
    return ask({OpenFileRequest::Kind::File, title, filters}, parent);
}

QString askFolder(const QString& title, QWidget* parent) {
    return ask({OpenFileRequest::Kind::Folder, title, {}}, parent);
}

OpenFileHandler setOpenFileHandler(OpenFileHandler handler) {
    return hook().set(std::move(handler));
}

} // namespace ui
