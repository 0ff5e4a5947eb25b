/*
 * Shows each file dialog on a temporary folder and uses Linux's inotify to prove that listing it
 * opens none of its files. SetUp() writes the files before the watch starts, so its own opens are
 * not counted. The test queues a function and then calls the case's ask(), which blocks while its
 * dialog is open; the queued function runs inside the dialog's event loop, waits for the listing,
 * notes the rows and closes the dialog. Only then are the recorded opens read.
 */
#include "platform/ui/OpenFileDialog.h"
#include "platform/ui/SaveFileDialog.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// The names of the files in the folder that were opened (by anyone, this process included) since the watch
// began.
class OpenedFiles {
public:
    // The non-blocking flag lets names() stop once no event is left instead of hanging. The watch
    // covers the folder and its direct entries, not the contents of subfolders.
    explicit OpenedFiles(const QString& folder)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
          m_watch(inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_OPEN)) {}
    ~OpenedFiles() { ::close(m_fd); }
    bool watching() const { return m_fd >= 0 && m_watch >= 0; }
    // Reading takes the events out of the kernel's queue, so a second call returns only files
    // opened since the first.
    QStringList names() {
        QStringList found;
        // The buffer is read as inotify_event records, so it needs their alignment and not that of
        // char.
        alignas(inotify_event) char buffer[8192];
        for (ssize_t n; (n = ::read(m_fd, buffer, sizeof buffer)) > 0;) {
            for (char* p = buffer; p < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(p);
                // An event without a name concerns the folder itself, which any listing has to
                // open; it is left out.
                if (event->len > 0 && !found.contains(QFile::decodeName(event->name)))
                    found << QFile::decodeName(event->name);
                // Records vary in length: a 16-byte header and then the padded name. For "a.xlsx"
                // the name takes 16 bytes with its padding, so the next record starts 32 bytes on.
                p += sizeof(inotify_event) + event->len;
            }
        }
        found.sort();
        return found;
    }

private:
    // Has to stay before m_watch: members are initialised in the order of their declaration, and
    // the watch needs this descriptor.
    int m_fd;
    int m_watch;
};

struct DialogCase {
    const char* name;
    std::function<void(const QString& folder)> ask; // shows the dialog on the folder
    bool listsFiles = true;                         // a folder dialog shows folders only
};

void PrintTo(const DialogCase& c, std::ostream* os) {
    *os << c.name;
}

class FileDialogReadsTest : public ::testing::TestWithParam<DialogCase> {
protected:
    void SetUp() override {
        for (const char* name : {"TP_datacfg9.1.mdb", "TP_datacfg9.1.mdb-wal", "TP_datacfg9.1.mdb-shm",
                                 "TP_gridcfg9.1.mdb-shm", "a.xlsx", "notes", "config.ini"}) {
            QFile file(dir.filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("SQLite format 3\0 and more bytes that a type sniffer would read");
        }
    }
    QTemporaryDir dir;
};

// Every file dialog of the program lists a folder, with icons and types, without opening any of its files:
// the data files' -wal and -shm are neither read nor closed behind SQLite's back.
TEST_P(FileDialogReadsTest, ShowingAFolderOpensNoneOfItsFiles) {
    OpenedFiles opened(dir.path());
    ASSERT_TRUE(opened.watching());
    bool listed = false;
    QStringList shown;
    // Queued before ask(), because ask() does not return until the dialog is closed.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->setViewMode(QFileDialog::Detail); // the type column too
        auto* model = dialog->findChild<QFileSystemModel*>();
        QObject::connect(model, &QFileSystemModel::directoryLoaded,
                         [&](const QString& path) { listed = listed || path == dir.path(); });
        // The folder may have been set before the connection above was made, in which case its
        // signal could be missed; the model's root path then counts as listed.
        listed = listed || model->rootPath() == dir.path();
        // SetUp() writes seven files. The folder dialog hides them, so there the wait ends as soon
        // as the folder is listed.
        const int rows = GetParam().listsFiles ? 7 : 0;
        (void)QTest::qWaitFor([&] { return listed && model->rowCount(model->index(dir.path())) >= rows; },
                              10000);
        QTest::qWait(300); // icons and types are looked up after the listing
        const QModelIndex root = model->index(dir.path());
        // Columns 0 and 2 of QFileSystemModel are the name and the type, joined here as
        // "name|type". Asking for the type also makes the model work it out.
        for (int row = 0; row < model->rowCount(root); ++row)
            shown << model->index(row, 0, root).data().toString() + u'|' +
                         model->index(row, 2, root).data().toString();
        // Escape rejects the dialog, which lets ask() return without a choice.
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    GetParam().ask(dir.path());
    shown.sort();
    EXPECT_TRUE(listed);
    if (GetParam().listsFiles) {
        EXPECT_EQ(shown.size(), 7) << shown.join(u',').toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("TP_datacfg9.1.mdb-shm|文件")))
            << shown.join(u',').toStdString();
    }
    EXPECT_EQ(opened.names(), QStringList{});
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, FileDialogReadsTest,
    ::testing::Values(
        DialogCase{
            "open",
            [](const QString& folder) {
                ui::askOpenFile({QStringLiteral("选择文件"), {QStringLiteral("所有文件 (*)")}, folder});
            }},
        DialogCase{"save",
                   [](const QString& folder) {
                       ui::askSaveFile({QStringLiteral("导出"),
                                        folder + QStringLiteral("/new.txt"),
                                        QStringLiteral("txt"),
                                        {QStringLiteral("所有文件 (*)")}});
                   }},
        DialogCase{"folder",
                   [](const QString& folder) {
                       ui::askOpenFile({QStringLiteral("请选择导出路径："), {}, folder, true});
                   },
                   false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
