#pragma once

#include "RunningProgram.h"
#include "WindowFit.h"

#include <QTabWidget>

namespace kvxtest {

// A test over every window (EveryWindow): the shop's first-day data stored, then the window of the case
// reached and looked at; the windows of the start (the login, the company prompt) are looked at while the
// program starts.
class EveryWindowTest : public RunningProgram, public ::testing::WithParamInterface<WindowCase> {
protected:
    void SetUp() override {
        onLoginWindow = [this](QWidget* login) {
            if (atStart() == QLatin1String("login"))
                lookOnce(login);
        };
        onStartWindow = [this](QWidget* window) {
            if (atStart() == QLatin1String("companyPrompt"))
                lookOnce(window);
        };
        RunningProgram::SetUp();
        if (!HasFatalFailure())
            storeShopData();
    }
    // What the test looks at in the window reached.
    virtual void look(QWidget* window) = 0;
    // Reaches the case's window (unless it was one of the start) and looks at it.
    void lookAtTheWindow() {
        if (atStart().isEmpty())
            EXPECT_TRUE(reach(GetParam().steps, [this](QWidget* window) { lookOnce(window); }));
        EXPECT_TRUE(m_looked);
    }
    static QString atStart() {
        const QString name = QString::fromLatin1(GetParam().name);
        return name == QLatin1String("login") || name == QLatin1String("companyPrompt") ? name : QString();
    }

private:
    void lookOnce(QWidget* window) {
        m_looked = true;
        look(window);
    }
    bool m_looked = false;
};

// Looks at the window as it shows, then with each other page of each of its tab widgets shown in turn, so
// that what lies on a page not shown is looked at too; the pages shown at first come back.
inline void ForEveryPage(QWidget* window, const std::function<void()>& look) {
    look();
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
        const int shown = tabs->currentIndex();
        for (int page = 0; page < tabs->count(); ++page)
            if (page != shown && tabs->isTabEnabled(page) && tabs->isVisible()) {
                tabs->setCurrentIndex(page);
                look();
            }
        tabs->setCurrentIndex(shown);
    }
}

} // namespace kvxtest
