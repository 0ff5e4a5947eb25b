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
    bool filterSuffixOnly = false; // the file always gets the chosen filter's extension, replacing another
};

// The chosen file and the filter it was chosen under (1 for the first); an empty path when cancelled.
struct SaveFileAnswer {
    QString path;
    int filterIndex = 0;
};

using SaveFileHandler = std::function<SaveFileAnswer(const SaveFileRequest&)>;

// Asks for a file to save to. Every save dialog of the program goes through here, so a test can answer it
// with setSaveFileHandler. The chosen name loses blanks typed before or after it; one without an extension
// gets the chosen filter's own (its first pattern's) in lower case, or defaultSuffix in lower case when the
// filter has none, so that the file that exists under that name is the one asked about. A file that the
// refusal set with setSaveRefusal refuses is never given: the operator is told why. A file that exists is
// given only once the operator has agreed to replace it. Otherwise the answer is empty, as when cancelled.
SaveFileAnswer askSaveFile(const SaveFileRequest& request, QWidget* parent = nullptr);

// Why a file may not be saved to ("" when it may): the program's own files that a save must never replace.
using SaveRefusal = std::function<QString(const QString& path)>;
void setSaveRefusal(SaveRefusal refusal);

// Replaces the dialog (an empty handler restores it). Returns the previous handler.
SaveFileHandler setSaveFileHandler(SaveFileHandler handler);

} // namespace ui
