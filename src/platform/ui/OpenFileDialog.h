#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace ui {

struct OpenFileRequest {
    QString title;
    QStringList filters; // "备份文件 (*.zip *.bak)"; ignored when choosing a folder
    QString folder;      // where the dialog starts; "" for its own choice
    bool chooseFolder = false;
};

// Asks for an existing file (or folder); "" when cancelled. Every open-file and folder dialog of the
// program goes through here, so a test can answer it with setOpenFileHandler.
QString askOpenFile(const OpenFileRequest& request, QWidget* parent = nullptr);

using OpenFileHandler = std::function<QString(const OpenFileRequest&)>;
// Replaces the dialog (an empty handler restores it). Returns the previous handler.
OpenFileHandler setOpenFileHandler(OpenFileHandler handler);

} // namespace ui
