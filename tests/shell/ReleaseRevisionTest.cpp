// The About window names the source revision the program was built from, so one release is told from the
// next.
#include "shell/ReleaseRevision.h"
#include "shell/About.h"

#include <QLabel>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// The date and short hash of a commit of the checkout ("HEAD" for the last), as the build names it.
QString CommitOfTheCheckout(const QString& revision) {
    QProcess git;
    git.start(QStringLiteral("git"),
              {QStringLiteral("-C"), QStringLiteral(KVX_SOURCE_DIR), QStringLiteral("log"),
               QStringLiteral("-1"), QStringLiteral("--format=%cd %h"), QStringLiteral("--date=short"),
               revision});
    if (!git.waitForFinished(10000) || git.exitCode() != 0)
        return {};
    return QString::fromUtf8(git.readAllStandardOutput()).trimmed();
}

} // namespace

TEST(ReleaseRevision, TheAboutWindowNamesTheRevisionTheBuildWasMadeFrom) {
    if (CommitOfTheCheckout(QStringLiteral("HEAD")).isEmpty())
        GTEST_SKIP() << "the sources are not a git checkout";
    // The build names a commit of this checkout with its date (the last one when it was built).
    const QString named = ReleaseRevision();
    const QString hash = named.section(QLatin1Char(' '), 1);
    ASSERT_FALSE(hash.isEmpty()) << named.toStdString();
    const QString expected = CommitOfTheCheckout(hash);
    EXPECT_EQ(named, expected);
    TFrm_About about;
    const auto* label = about.findChild<QLabel*>(QStringLiteral("LB_Release"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), expected);
}
