/*
 * Drives the program's save dialog from inside while askSaveFile() blocks. SetUp fills a temporary
 * folder with files whose suffixes come in both cases; ask() queues a callback that runs in the
 * dialog's own event loop, records filters and files in seen, and accepts. The tests then compare
 * seen and the returned answer with the request.
 */
#include "platform/ui/SaveFileDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The program's own save dialog as the operator sees it: the texts of its filter box and the files it lists
// under the filter chosen.
struct SeenDialog {
    QStringList filterTexts;
    QStringList listed;
};

class SaveFileDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A native dialog has no Qt child widgets to look into.
        QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        for (const char* name : {"a.xlsx", "B.XLSX", "c.txt", "d.zip", "E.ZIP"}) {
            QFile file(dir.filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }
    // Opens the dialog for the request, looks at it under the filter number chosen (1 for the first) and
    // saves as "new".
    ui::SaveFileAnswer ask(ui::SaveFileRequest request, int chosenFilter) {
        // The full path makes the dialog open in the temporary folder.
        request.fileName = dir.filePath(QStringLiteral("new"));
        // Has to be queued before askSaveFile() is called. The references stay valid because that
        // call returns only after the dialog has closed.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            for (int i = 0; i < types->count(); ++i)
                seen.filterTexts << types->itemText(i);
            types->setCurrentIndex(chosenFilter - 1);
            // setCurrentIndex() does not emit activated(), the signal on which QFileDialog applies
            // a filter, so it is emitted by hand.
            types->activated(chosenFilter - 1);
            auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
            (void)QTest::qWaitFor([&] { return list->model()->rowCount(list->rootIndex()) > 0; }, 3000);
            // The folder is read in the background; the first row may come before the others, and
            // this gives them time.
            QTest::qWait(50);
            for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row)
                seen.listed << list->model()->index(row, 0, list->rootIndex()).data().toString();
            // Makes the order independent of how the dialog sorts its rows.
            seen.listed.sort(Qt::CaseInsensitive);
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("new"));
            // accept() is protected in QFileDialog but is a slot, so it can be called by name.
            QMetaObject::invokeMethod(dialog, "accept");
        });
        return ui::askSaveFile(request);
    }

    QTemporaryDir dir;
    SeenDialog seen;
};

TEST_F(SaveFileDialogTest, FiltersShowTheirNamesAndListFilesWhateverTheCaseOfTheirSuffix) {
    const ui::SaveFileRequest request{
        QStringLiteral("导出"),
        {},
        QStringLiteral("xlsx"),
        {QStringLiteral("Excel2007 文件(*.xlsx)"), QStringLiteral("文本文件(*.txt)")}};
    const ui::SaveFileAnswer answer = ask(request, 1);
    EXPECT_EQ(seen.filterTexts, request.filters);
    EXPECT_EQ(seen.listed, (QStringList{"a.xlsx", "B.XLSX"}));
    // The name was entered without a suffix, so ".xlsx" was added on saving.
    EXPECT_EQ(answer.path, dir.filePath(QStringLiteral("new.xlsx")));
    EXPECT_EQ(answer.filterIndex, 1);
}

TEST_F(SaveFileDialogTest, FiltersShownByNameAloneStillMatchAndAreNumbered) {
    ui::SaveFileRequest request{QStringLiteral("备份文件"),
                                {},
                                QStringLiteral("zip"),
                                {QStringLiteral("文本文件 (*.txt)"), QStringLiteral("备份文件 (*.zip)")}};
    // The pattern goes from the text shown but must go on filtering: "*.zip" still lists d.zip and
    // E.ZIP.
    request.namesOnly = true;
    const ui::SaveFileAnswer answer = ask(request, 2);
    EXPECT_EQ(seen.filterTexts, (QStringList{"文本文件", "备份文件"}));
    EXPECT_EQ(seen.listed, (QStringList{"d.zip", "E.ZIP"}));
    EXPECT_EQ(answer.filterIndex, 2);
}

} // namespace
