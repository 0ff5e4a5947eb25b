// Every window the ribbon, the application menu and the main windows' buttons reach, opened as the program
// opens it on a laptop screen of 1366 x 768, and looked at for what a person could not see or reach.
#include "EveryWindow.h"

#include "core/AppGlobals.h"
#include "platform/db/ConnectionManager.h"
#include "shell/Main.h"

#include <QDate>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTabWidget>

namespace {

// Set KVX_SHOT_DIR to a folder to keep a picture of every window looked at, one for each page of its tabs.
void keepPicture(QWidget* window, const QString& name) {
    const QString folder = qEnvironmentVariable("KVX_SHOT_DIR");
    if (!folder.isEmpty())
        window->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

class WindowFit : public kvxtest::EveryWindowTest {
protected:
    // Looks at the window (a tab window with the main window around it) with each page of its tabs.
    void look(QWidget* reached) override {
        QWidget* window = reached->window();
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QStringList problems;
        const auto lookAtPage = [&](const QString& page) {
            keepPicture(window, QString::fromLatin1(GetParam().name) + page);
            for (const QString& problem : kvxtest::WindowFitProblems(window, screen))
                if (!problems.contains(problem))
                    problems << problem;
        };
        lookAtPage({});
        for (QTabWidget* tabs : reached->findChildren<QTabWidget*>()) {
            if (!tabs->isVisibleTo(window))
                continue;
            const int shown = tabs->currentIndex();
            for (int i = 0; i < tabs->count(); ++i) {
                if (i == shown)
                    continue;
                tabs->setCurrentIndex(i);
                kvxtest::settled(window);
                lookAtPage(QStringLiteral("-") + tabs->tabText(i));
            }
            tabs->setCurrentIndex(shown);
        }
        EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    }
};

TEST_P(WindowFit, showsEveryWidgetWholeOnTheScreen) {
    lookAtTheWindow();
}

INSTANTIATE_TEST_SUITE_P(, WindowFit, ::testing::ValuesIn(kvxtest::EveryWindow()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
