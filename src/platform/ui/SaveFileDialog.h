#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace ui {

struct SaveFileRequest {
    QString title;
    QString fileName;      // proposed
    QString defaultSuffix; // added when the typed name has no suffix
    QStringList filters;   // "文本文件(*.txt)"; the patterns match without regard to case
    bool namesOnly =
        false; // the dialog shows each filter by its name alone: "备份文件 (*.zip)" as "备份文件"
};

// The chosen file and the filter it was chosen under (1 for the first); an empty path when cancelled.
struct SaveFileAnswer {
    QString path;
    int filterIndex = 0;
};

using SaveFileHandler = std::function<SaveFileAnswer(const SaveFileRequest&)>;

// Asks for a file to save to. Overwriting is the caller's question. Every save dialog of the program goes
// through here, so a test can answer it with setSaveFileHandler.
SaveFileAnswer askSaveFile(const SaveFileRequest& request, QWidget* parent = nullptr);

// Replaces the dialog (an empty handler restores it). Returns the previous handler.
SaveFileHandler setSaveFileHandler(SaveFileHandler handler);

} // namespace ui
