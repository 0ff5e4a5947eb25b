/*
 * Runs window helpers on real widgets and reads back the size, the position or the names they
 * leave behind. The size and manual cases are tables whose rows become separate named tests. What
 * the helpers share with the program are globals, MainClientWidth, MainClientHeight and AppRoot,
 * so a test swaps in its own value and puts the old one back. Opened files and message boxes are
 * caught by recorders that must stand before the helper is called.
 */
#include "core/ui/WindowRoutines.h"
#include "core/AppGlobals.h"
#include "support/MessageRecorder.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

struct SizeCase {
    const char* name;
    QSize before;
    QSize after;
};

void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << c.name;
}

// Each side is raised on its own: 800x600 gets the width 835 and keeps its 600, and 900x400 keeps
// its width and gets the height 500.
const SizeCase MinSizeCases[] = {
    {"TooLowIsMadeHigher", {900, 400}, {900, 500}},
    {"TooNarrowIsMadeWider", {800, 600}, {835, 600}},
    {"TooSmallBothWays", {100, 100}, {835, 500}},
    {"LargeEnoughStaysAsItIs", {1000, 700}, {1000, 700}},
};

// The sizes a widget is given, in order.
class ResizeRecorder : public QObject {
public:
    ResizeRecorder(QWidget* widget, QList<QSize>* sizes) : m_sizes(sizes) {
        widget->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize)
            *m_sizes << static_cast<QResizeEvent*>(event)->size();
        // False passes the event on, so the widget still handles the resize that was noted.
        return false;
    }

private:
    // Belongs to the test, which declares it before the recorder so that it outlives it.
    QList<QSize>* m_sizes;
};

class EnforceMinSizeTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(EnforceMinSizeTest, KeepsTheWindowAtLeast835By500) {
    QWidget window;
    window.resize(GetParam().before);
    EnforceMinSize(&window);
    EXPECT_EQ(window.size(), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(WindowRoutines, EnforceMinSizeTest, ::testing::ValuesIn(MinSizeCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct MainAreaCase {
    const char* name;
    QSize mainArea;
    QSize dialog;
};

void PrintTo(const MainAreaCase& c, std::ostream* os) {
    *os << c.name;
}

// The expected size is three whole quarters of the area, each side then raised to at least 835 by
// 500. 1203/4 is 300 and 803/4 is 200, which gives 900x600, where 1203*3/4 would give 902. 608
// gives 456, which is raised to 500.
const MainAreaCase MainAreaCases[] = {
    {"ThreeQuartersOfWholeQuarters", {1203, 803}, {900, 600}},
    {"AtTheLeastSizeWhereTheAreaIsLow", {1358, 608}, {1017, 500}},
    {"AtTheLeastSizeBothWays", {800, 400}, {835, 500}},
};

class SizeToMainAreaTest : public ::testing::TestWithParam<MainAreaCase> {};

// Straight to its size: a shown window hears of every size it passed through later, and the least-size
// rule of its resize handler would answer a passed size below it.
TEST_P(SizeToMainAreaTest, SizesTheDialogInOneStep) {
    const MainAreaCase& c = GetParam();
    const int oldWidth = std::exchange(MainClientWidth, c.mainArea.width());
    const int oldHeight = std::exchange(MainClientHeight, c.mainArea.height());
    QWidget dialog;
    dialog.resize(640, 480);
    // Shown before the recorder is attached: Qt holds back the resize events of a hidden widget
    // until it is shown, and the one for 640x480 must not be in the list.
    dialog.show();
    QList<QSize> sizes;
    ResizeRecorder recorder(&dialog, &sizes);
    SizeToMainArea(&dialog);
    EXPECT_EQ(sizes, QList<QSize>({c.dialog}));
    // The expectation above does not end the test when it fails, so the globals are restored
    // either way.
    MainClientWidth = oldWidth;
    MainClientHeight = oldHeight;
}

INSTANTIATE_TEST_SUITE_P(WindowRoutines, SizeToMainAreaTest, ::testing::ValuesIn(MainAreaCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WindowRoutines, PopupBelowPutsTheMenuUnderTheButton) {
    QWidget window;
    window.setGeometry(100, 100, 400, 300);
    auto* button = new QPushButton(QStringLiteral("打印"), &window);
    button->setGeometry(20, 30, 80, 24);
    window.show();
    QMenu menu;
    menu.addAction(QStringLiteral("打印预览"));
    PopupBelow(button, &menu);
    // The button is 24 high, so (0, 24) in its own coordinates is the point just under its left
    // edge.
    EXPECT_EQ(menu.pos(), button->mapToGlobal(QPoint(0, 24)));
    menu.close();
}

// Records what the shell would open instead of starting a program.
class OpenedFiles : public QObject {
    Q_OBJECT
public:
    // Qt calls the handler by its name, so open must stay a slot of a Q_OBJECT class, and the moc
    // file must be included at the end.
    OpenedFiles() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    // The handler is registered for the whole process and would otherwise point to a destroyed
    // object.
    ~OpenedFiles() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QStringList names;

public slots:
    // Just the file name is kept, as the folder is a new temporary one in each test.
    void open(const QUrl& url) { names << QFileInfo(url.toLocalFile()).fileName(); }
};

struct ManualCase {
    const char* name;
    QStringList present;
    QStringList opened;
    QStringList messages;
};

void PrintTo(const ManualCase& c, std::ostream* os) {
    *os << c.name;
}

const ManualCase ManualCases[] = {
    {"NeitherFileSaysSo", {}, {}, {"使用说明文件不存在！"}},
    {"OnlyTheDocumentOpensIt", {"使用说明.doc"}, {"使用说明.doc"}, {}},
    {"BothOpenTheHelpFile", {"使用说明.doc", "使用说明.CHM"}, {"使用说明.CHM"}, {}},
};

class OpenManualTest : public ::testing::TestWithParam<ManualCase> {};

TEST_P(OpenManualTest, OpensTheHelpFileFirstThenTheDocument) {
    QTemporaryDir folder;
    for (const QString& name : GetParam().present) {
        QFile file(QDir(folder.path()).filePath(name));
        // Opening for writing creates an empty file, which is enough for a case that asks which
        // files are present.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString oldRoot = std::exchange(AppRoot, folder.path());
    kvxtest::MessageRecorder boxes;
    OpenedFiles opened;
    OpenManual();
    AppRoot = oldRoot;
    EXPECT_EQ(opened.names, GetParam().opened);
    EXPECT_EQ(boxes.texts(), GetParam().messages);
}

INSTANTIATE_TEST_SUITE_P(WindowRoutines, OpenManualTest, ::testing::ValuesIn(ManualCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

#include "WindowRoutinesTest.moc"
