#pragma once

#include <QFileDialog>

namespace ui {

// The program's file dialog: Qt's own dialog (a native one runs in the process and reads the files it lists),
// whose icons and file types are judged by the names alone, so that showing a folder opens none of its files
// (the data files' -wal and -shm among them). It is made on the file system's root and then moved to the
// folder: Qt lists the folder a dialog is made with before an icon provider can be set.
class NameOnlyFileDialog : public QFileDialog {
public:
    // An empty folder: the folder of the last file chosen in such a dialog, at first the current one.
    NameOnlyFileDialog(QWidget* parent, const QString& title, const QString& folder);

    // Runs the dialog; on acceptance the chosen file's folder becomes the next dialog's default.
    int exec() override;
};

} // namespace ui
