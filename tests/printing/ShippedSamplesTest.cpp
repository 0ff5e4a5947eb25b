// Every sample the program ships has its forms recorded: the newest recorded form of each (earlier/ beside
// it) is the sample as it ships now. A sample changed without its new form recorded fails here, so that the
// form a shop's folder may still hold is known to the start that brings it up to the new sample.

#include "shell/ShippedSamples.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

struct SampleFolder {
    const char* resources; // in the program
    const char* source;    // in the source tree
    const char* pattern;
    const char* notASample; // a file of the folder that holds no sample, or ""
};

const SampleFolder Folders[] = {
    {":/print", KVX_SOURCE_DIR "/data/print", "*.fr3", ""},
    {":/gridcfg", KVX_SOURCE_DIR "/data/schema/gridcfg", "*.sql", "00_tables.sql"},
};

QByteArray sourceFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(ShippedSamples, theNewestRecordedFormOfEverySampleIsTheSampleAsItShips) {
    for (const SampleFolder& folder : Folders) {
        const QStringList files = QDir(folder.source).entryList({folder.pattern}, QDir::Files);
        ASSERT_FALSE(files.isEmpty()) << folder.source;
        // The program carries every sample of the source tree and every recorded form.
        EXPECT_EQ(QDir(folder.resources).entryList({folder.pattern}, QDir::Files), files) << folder.resources;
        EXPECT_EQ(QDir(QString(folder.resources) + "/earlier").entryList(QDir::Files),
                  QDir(QString(folder.source) + "/earlier").entryList(QDir::Files))
            << folder.resources;
        for (const QString& file : files) {
            if (file == folder.notASample)
                continue;
            SCOPED_TRACE(file.toStdString());
            const SampleForms forms = ShippedSampleForms(folder.resources, file);
            ASSERT_EQ(forms.current, sourceFile(QString(folder.source) + "/" + file));
            ASSERT_FALSE(forms.shipped.isEmpty())
                << "record the sample as it ships in earlier/ as its first form";
            EXPECT_EQ(forms.shipped.last(), forms.current)
                << "the sample changed: keep its earlier forms and record it as it ships now as the next "
                   "form in earlier/";
        }
    }
}

// A copy is brought up to the sample where it is, by content, one of the recorded forms and not the sample.
TEST(ShippedSamples, aCopyIsAnEarlierFormWhenItsContentIsAShippedFormOtherThanTheSample) {
    const SampleForms forms{"c\n", {"a\n", "b\n", "c\n"}};
    const auto trimmed = [](const QByteArray& text) { return text.trimmed(); };
    const struct {
        QByteArray copy;
        bool earlier;
    } cases[] = {{"a", true}, {"b", true}, {"c", false}, {"d", false}, {"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsEarlierForm(c.copy, forms, trimmed), c.earlier) << c.copy.toStdString();
    EXPECT_FALSE(IsEarlierForm("a", SampleForms{}, trimmed));
}

} // namespace
