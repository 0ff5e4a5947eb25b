// The About window names the source revision the program was built from, so one release is told from the
// next.
#include "shell/ReleaseRevision.h"
#include "shell/About.h"

#include <QLabel>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

QString LastCommitOfTheCheckout() {
    QProcess git;
    git.start(QStringLiteral("git"),
              {QStringLiteral("-C"), QStringLiteral(KVX_SOURCE_DIR), QStringLiteral("log"),
               QStringLiteral("-1"), QStringLiteral("--format=%cd %h"), QStringLiteral("--date=short")});
    if (!git.waitForFinished(10000) || git.exitCode() != 0)
        return {};
    return QString::fromUtf8(git.readAllStandardOutput()).trimmed();
}

} // namespace

TEST(ReleaseRevision, TheAboutWindowNamesTheRevisionTheBuildWasMadeFrom) {
    const QString expected = LastCommitOfTheCheckout();
    if (expected.isEmpty())
        GTEST_SKIP() << "the sources are not a git checkout";
    EXPECT_EQ(ReleaseRevision(), expected);
    TFrm_About about;
    const auto* label = about.findChild<QLabel*>(QStringLiteral("LB_Release"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), expected);
}
