#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace ui {

// What an open-file or folder dialog asks.
struct OpenFileRequest {
    enum class Kind { File, Folder };
    Kind kind = Kind::File;
    QString title;
    QStringList filters; // files: "*.fr3|*.FR3" as "模板(*.fr3 *.FR3)"
};

using OpenFileHandler = std::function<QString(const OpenFileRequest&)>;

// Asks for an existing file to open; "" when cancelled. Every open dialog of the program goes through
// here, so a test can answer it with setOpenFileHandler.
QString askOpenFile(const QString& title, const QStringList& filters, QWidget* parent = nullptr);
// Asks for a folder of the file system; "" when cancelled.
QString askFolder(const QString& title, QWidget* parent = nullptr);

// Replaces both dialogs (an empty handler restores them). Returns the previous handler.
OpenFileHandler setOpenFileHandler(OpenFileHandler handler);

} // namespace ui
