// Every save route of the program, reached the way the operator reaches it and answered in the real save
// dialog: the folder and the name typed into its name box key by key and accepted with Enter.
#include "RunningProgram.h"

#include "core/AppGlobals.h"
#include "platform/db/ConnectionManager.h"
#include "support/FileHash.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace {

struct SaveRoute {
    const char* name;
    QStringList steps;   // from the main window to the window that saves
    const char* trigger; // the command, button or menu item there that asks for the file
    const char* suffix;  // the extension the route's filter writes
};

void PrintTo(const SaveRoute& route, std::ostream* out) {
    *out << route.name;
}

const QString Overwrite = QStringLiteral("文件名已存在，是否覆盖？");

// Keys as the window system delivers them: to the window that has the focus, where a pop-up (the name box's
// completer) takes them first.
void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QGuiApplication::focusWindow(), key, modifiers);
    QTest::qWait(20);
}

void typeKeys(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(QGuiApplication::focusWindow(), c.toLatin1());
            continue;
        }
        for (const bool press : {true, false})
            QTest::simulateEvent(QGuiApplication::focusWindow(), press, 0, Qt::NoModifier, QString(c), false);
    }
    QTest::qWait(50);
}

// In the save dialog, as an operator does it: the folder typed into the name box over the proposed name
// and Enter, then the name and Enter.
void typeIntoDialog(QFileDialog* dialog, const QString& folder, const QString& name) {
    auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == box; }, 3000));
    pressKey(Qt::Key_A, Qt::ControlModifier);
    typeKeys(folder);
    pressKey(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->directory() == QDir(folder); }, 3000))
        << dialog->directory().path().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == box; }, 3000));
    pressKey(Qt::Key_A, Qt::ControlModifier);
    typeKeys(name);
    pressKey(Qt::Key_Return);
}

class SaveRoutes : public kvxtest::RunningProgram, public ::testing::WithParamInterface<SaveRoute> {
protected:
    void SetUp() override {
        RunningProgram::SetUp();
        if (!HasFatalFailure())
            storeShopData();
    }

    // Runs the route from its window with the name typed into its save dialog in the program folder; the
    // messages the route showed (questions answered with the queued answers, else 否).
    QStringList saveAs(QWidget* window, const QString& name, QList<ui::MessageAnswer> answers = {}) {
        messages.clear();
        for (ui::MessageAnswer answer : answers)
            messages.queueAnswer(answer);
        bool typed = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isActiveWindow())
                return;
            poll.stop();
            typed = true;
            QTest::qWait(100); // the dialog lists its folder
            typeIntoDialog(dialog, folder.path(), name);
            if (dialog->isVisible()) {
                ADD_FAILURE() << "the dialog took no name " << name.toStdString() << "; it shows "
                              << dialog->directory().path().toStdString();
                dialog->reject();
            }
        });
        poll.start(20);
        perform(window, QString::fromUtf8(GetParam().trigger));
        EXPECT_TRUE(QTest::qWaitFor([&] { return typed; }, 10000)) << "no save dialog";
        poll.stop();
        EXPECT_TRUE(kvxtest::settled(window));
        return messages.texts();
    }

    QString inFolder(const QString& name) const { return QDir(folder.path()).filePath(name); }
    QStringList folderFiles() const { return QDir(folder.path()).entryList(QDir::Files, QDir::Name); }

    static int count(const QStringList& texts, const QString& text) { return int(texts.count(text)); }
    // The count of the table's rows in the live data file.
    qint64 rows(const char* table) const {
        db::PooledConnection c = ConnectionPool->open(DataPoolName);
        return c->scalar(QStringLiteral("select count(*) from ") + QLatin1String(table)).toLongLong();
    }
};

// The program's own files typed in any case: the route says why it will not save there, and nothing is
// written over them or beside them; the live data file still opens with every note.
TEST_P(SaveRoutes, refuseTheProgramsOwnFiles) {
    ASSERT_TRUE(reach(GetParam().steps, [&](QWidget* window) {
        const QString data = QFileInfo(folder.dataFile()).fileName();
        const QStringList before = folderFiles();
        const qint64 loggedBackups = rows("xt_baklog");
        const struct {
            QString typed;
            QString file; // the file refused, whose bytes stay
        } cases[] = {
            {data, inFolder(data)},
            {data.toUpper(), inFolder(data)},
            {data + QStringLiteral("-wal"), inFolder(data + QStringLiteral("-wal"))},
            {GridCfgFileName().toLower(), inFolder(GridCfgFileName())},
            {QStringLiteral("config.ini"), inFolder(QStringLiteral("config.ini"))},
            {QStringLiteral("CONFIG.INI"), inFolder(QStringLiteral("config.ini"))},
        };
        for (const auto& c : cases) {
            const QByteArray bytes = kvxtest::FileHash(c.file);
            const QStringList shown = saveAs(window, c.typed);
            ASSERT_EQ(shown.size(), 1) << c.typed.toStdString() << ": " << shown.join('|').toStdString();
            EXPECT_TRUE(shown[0].startsWith(QStringLiteral("不能保存为")))
                << c.typed.toStdString() << ": " << shown[0].toStdString();
            EXPECT_EQ(kvxtest::FileHash(c.file), bytes) << c.typed.toStdString();
            EXPECT_EQ(folderFiles().join(','), before.join(',')) << c.typed.toStdString();
        }
        EXPECT_EQ(rows("ss_sale"), 1);
        EXPECT_EQ(rows("xt_baklog"), loggedBackups);
    }));
}

// A name typed without an extension gets the filter's own, as the filter writes it.
TEST_P(SaveRoutes, completeANameWithTheFiltersExtension) {
    const QString written = QStringLiteral("export1.") + QLatin1String(GetParam().suffix);
    ASSERT_TRUE(reach(GetParam().steps, [&](QWidget* window) {
        const QStringList before = folderFiles();
        const QStringList shown = saveAs(window, QStringLiteral("export1"));
        EXPECT_EQ(count(shown, Overwrite), 0) << shown.join('|').toStdString();
        EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo(inFolder(written)).size() > 0; }, 5000))
            << folderFiles().join(',').toStdString();
        QStringList added = folderFiles();
        for (const QString& file : before)
            added.removeOne(file);
        EXPECT_EQ(added.join(','), written);
    }));
}

// A file that exists is replaced only after the question, asked once, whether the name was typed with its
// extension or the filter's was added.
TEST_P(SaveRoutes, askBeforeReplacingAFile) {
    const QString kept = QStringLiteral("kept.") + QLatin1String(GetParam().suffix);
    const QByteArray shopsBytes("the shop's own file");
    ASSERT_TRUE(reach(GetParam().steps, [&](QWidget* window) {
        {
            QFile file(inFolder(kept));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(shopsBytes);
        }
        const auto bytes = [&] {
            QFile file(inFolder(kept));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        for (const QString& typed : {QStringLiteral("kept"), kept}) {
            const QStringList shown = saveAs(window, typed, {ui::MessageAnswer::No});
            EXPECT_EQ(count(shown, Overwrite), 1)
                << typed.toStdString() << ": " << shown.join('|').toStdString();
            EXPECT_EQ(bytes(), shopsBytes) << typed.toStdString();
        }
        const QStringList shown = saveAs(window, QStringLiteral("kept"), {ui::MessageAnswer::Yes});
        EXPECT_EQ(count(shown, Overwrite), 1) << shown.join('|').toStdString();
        EXPECT_TRUE(QTest::qWaitFor([&] { return bytes() != shopsBytes && !bytes().isEmpty(); }, 5000));
    }));
}

const SaveRoute Routes[] = {
    {"manualBackup", {}, "B_T_Sdbf", "zip"},
    {"printStyleExport", {"B_T_Dypz"}, "BitBtn4", "fr3"},
    {"backupLogExport", {"B_T_Bfrz"}, "导出数据", "xlsx"},
    {"customerListExport", {"B_B_CustomerList"}, "N8", "xlsx"},
    {"previewPdf", {"B_T_Dypz", "BitBtn5"}, "PDF", "pdf"},
    {"previewPng", {"B_T_Dypz", "BitBtn5"}, "PNG", "png"},
    {"previewXls", {"B_T_Dypz", "BitBtn5"}, "XLS", "xls"},
    {"previewXlsx", {"B_T_Dypz", "BitBtn5"}, "XLSX", "xlsx"},
};

INSTANTIATE_TEST_SUITE_P(, SaveRoutes, ::testing::ValuesIn(Routes),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
