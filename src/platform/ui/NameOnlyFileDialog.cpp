#include "platform/ui/NameOnlyFileDialog.h"

#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>

namespace ui {

namespace {

// Icons and types from the file's name (its extension) and from what the system tells of the entry without
// opening it (folder, drive, link).
class NameOnlyIconProvider : public QFileIconProvider {
public:
    QIcon icon(IconType type) const override { return QFileIconProvider::icon(type); }
    QIcon icon(const QFileInfo& info) const override {
        if (info.isRoot())
            return icon(Drive);
        if (info.isDir())
            return icon(Folder);
        const QMimeType mime = byName(info);
        const QIcon generic = icon(File);
        if (mime.isDefault())
            return generic;
        return QIcon::fromTheme(mime.iconName(), QIcon::fromTheme(mime.genericIconName(), generic));
    }
    QString type(const QFileInfo& info) const override {
        if (info.isDir())
            return QFileIconProvider::type(info); // a folder's type comes from the file system alone
        const QMimeType mime = byName(info);
        return mime.isDefault() ? QStringLiteral("文件") : mime.comment();
    }

private:
    static QMimeType byName(const QFileInfo& info) {
        return QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    }
};

// One for every dialog, never destroyed: a dialog's listing thread may still ask it while the dialog goes.
QFileIconProvider* nameOnlyIcons() {
    static QFileIconProvider* const icons = new NameOnlyIconProvider;
    return icons;
}

QString& lastFolder() {
    static QString folder;
    return folder;
}

} // namespace

NameOnlyFileDialog::NameOnlyFileDialog(QWidget* parent, const QString& title, const QString& folder)
    : QFileDialog(parent, title, QDir::rootPath()) {
    setOption(QFileDialog::DontUseNativeDialog);
    setIconProvider(nameOnlyIcons());
    const QString start = !folder.isEmpty()         ? folder
                          : !lastFolder().isEmpty() ? lastFolder()
                                                    : QDir::currentPath();
    setDirectory(start);
}

int NameOnlyFileDialog::exec() {
    const int result = QFileDialog::exec();
    if (result == QDialog::Accepted && !selectedFiles().isEmpty()) {
        const QFileInfo chosen(selectedFiles().constFirst());
        lastFolder() = chosen.isDir() && fileMode() == QFileDialog::Directory ? chosen.absoluteFilePath()
                                                                              : chosen.absolutePath();
    }
    return result;
}

} // namespace ui
