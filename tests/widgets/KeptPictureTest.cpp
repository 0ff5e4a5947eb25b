/*
 * Checks a picture cache on disk: a picture is drawn through a callback the first time its key is
 * asked for and read back from a file after that. Every test goes through keep(), which counts the
 * drawings, so the counter tells whether a picture came from the callback or from the file.
 * XDG_CACHE_HOME points into a temporary folder, which keeps the tests apart from the user's cache
 * and from each other.
 */
#include "platform/ui/KeptPicture.h"
#include "support/ScopedEnv.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class KeptPictureTest : public ::testing::Test {
protected:
    // Must stand before cacheHome, which takes its path. Destruction runs the other way, so the
    // variable is dealt with before the folder is removed.
    QTemporaryDir cache;
    kvxtest::ScopedEnv cacheHome{"XDG_CACHE_HOME", QFile::encodeName(cache.path())};
    int draws = 0;

    // A picture with see-through corners, so that a kept copy must keep its alpha too.
    QPixmap keep(const QByteArray& key, QColor colour = Qt::darkBlue) {
        // The colour is no part of the key: once a key is kept, its first colour comes back
        // whatever colour is passed.
        return ui::KeptPicture(key, [&] {
            ++draws;
            QPixmap p(40, 30);
            p.fill(Qt::transparent);
            QPainter painter(&p);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setBrush(colour);
            painter.drawEllipse(QRectF(2, 2, 36, 26));
            return p;
        });
    }
};

TEST_F(KeptPictureTest, IsDrawnOnceAndThenReadBackUnchanged) {
    const QImage drawn = keep("logo/1").toImage();
    const QImage kept = keep("logo/1").toImage();
    EXPECT_EQ(draws, 1);
    EXPECT_TRUE(QFile::exists(ui::KeptPicturePath("logo/1")));
    // Both are brought to one format first, since a picture read from a file may be stored in
    // another format than a painted one.
    EXPECT_EQ(kept.convertToFormat(QImage::Format_ARGB32), drawn.convertToFormat(QImage::Format_ARGB32));
    EXPECT_EQ(kept.pixelColor(0, 0).alpha(), 0);
}

TEST_F(KeptPictureTest, ADifferentKeyIsDrawnOfItsOwn) {
    keep("logo/1", Qt::darkBlue);
    const QImage other = keep("logo/2", Qt::red).toImage();
    EXPECT_EQ(draws, 2);
    EXPECT_EQ(other.pixelColor(20, 15), QColor(Qt::red));
    EXPECT_EQ(keep("logo/1").toImage().pixelColor(20, 15), QColor(Qt::darkBlue));
    EXPECT_EQ(draws, 2);
}

TEST_F(KeptPictureTest, AFileThatCannotBeReadIsDrawnAgainAndReplaced) {
    const QImage drawn = keep("logo/1").toImage();
    const QString path = ui::KeptPicturePath("logo/1");
    QByteArray whole;
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        whole = file.readAll();
    }
    // Three kinds of damage: bytes of no picture format, a picture cut off halfway, and an empty
    // file.
    for (const QByteArray& broken :
         {QByteArray("not a picture"), whole.left(whole.size() / 2), QByteArray()}) {
        {
            // A kept picture is replaced by renaming, so each round opens the file anew.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(broken);
        }
        // The counter runs on through the rounds, so each one compares with its own start: 1 to 2,
        // 2 to 3, 3 to 4.
        const int before = draws;
        EXPECT_EQ(keep("logo/1").toImage(), drawn);
        EXPECT_EQ(draws, before + 1);
        keep("logo/1");
        EXPECT_EQ(draws, before + 1) << "the redrawn picture was not kept";
    }
}

TEST_F(KeptPictureTest, ACacheFolderThatCannotBeWrittenStillGivesThePicture) {
    // A plain file stands where the cache folder should be. No folder can be made beneath it, even
    // by a user whom permissions would not stop.
    const QString blocker = cache.filePath(QStringLiteral("file"));
    QFile f(blocker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const kvxtest::ScopedEnv cacheIsAFile("XDG_CACHE_HOME", QFile::encodeName(blocker));
    EXPECT_FALSE(keep("logo/1").isNull());
    EXPECT_FALSE(keep("logo/1").isNull());
    // Nothing could be kept, so each of the two calls drew the picture.
    EXPECT_EQ(draws, 2);
}

TEST_F(KeptPictureTest, AKeptPictureOutlivesItsFileAndIsChangedOnlyInACopy) {
    keep("logo/1");
    const QPixmap kept = keep("logo/1"); // read back from the file
    ASSERT_EQ(draws, 1);
    // The file goes and is kept again with another drawing; the picture read before keeps its pixels.
    ASSERT_TRUE(QFile::remove(ui::KeptPicturePath("logo/1")));
    // With the file gone the key is drawn a second time, now in red, and red is what later calls
    // read back.
    keep("logo/1", Qt::red);
    EXPECT_EQ(kept.toImage().pixelColor(20, 15), QColor(Qt::darkBlue));
    // Painting on a picture read from the file changes that picture alone, not the file.
    QPixmap changed = keep("logo/1");
    {
        QPainter painter(&changed);
        painter.fillRect(changed.rect(), Qt::green);
    }
    QImage image = keep("logo/1").toImage();
    image.setPixelColor(20, 15, Qt::yellow);
    EXPECT_EQ(changed.toImage().pixelColor(20, 15), QColor(Qt::green));
    EXPECT_EQ(keep("logo/1").toImage().pixelColor(20, 15), QColor(Qt::red));
    // Still two, so the reads after the red drawing came from the file and not from a fresh
    // drawing.
    EXPECT_EQ(draws, 2);
}

} // namespace
