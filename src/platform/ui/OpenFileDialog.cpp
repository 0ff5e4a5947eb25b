/*
 * Answers a request for a file or folder either through an installed handler or with a modal
 * dialog. Both ways give a path, or "" for no choice, so callers need not know which one answered.
 */
#include "platform/ui/OpenFileDialog.h"

#include "platform/ui/DialogHandler.h"
#include "platform/ui/NameOnlyFileDialog.h"

namespace ui {

namespace {

DialogHandler<OpenFileHandler> installed;

QString showDialog(const OpenFileRequest& request, QWidget* parent) {
    NameOnlyFileDialog dialog(parent, request.title, request.folder);
    if (request.chooseFolder) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
    } else {
        dialog.setFileMode(QFileDialog::ExistingFile);
        // The filter shows its description only: "备份文件", not "备份文件 (*.zip *.ZIP)".
        dialog.setOption(QFileDialog::HideNameFilterDetails);
        dialog.setNameFilters(request.filters);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

QString askOpenFile(const OpenFileRequest& request, QWidget* parent) {
    // The local copy keeps the handler alive during its call, even if it installs another one
    // meanwhile.
    const OpenFileHandler answer = installed.get();
    return answer ? answer(request) : showDialog(request, parent);
}

OpenFileHandler setOpenFileHandler(OpenFileHandler handler) {
    // The caller gets the old handler back and can reinstall it later.
    return installed.exchange(std::move(handler));
}

} // namespace ui
