// The golden report cases. Each folder of tests/report_cases is one case: case.json names the template
// (relative to the folder) and holds the data sets; expected.txt holds the pages the engine prepares from
// them, object by object with its place and content. A change meant to alter the pages writes the files
// anew with KVX_UPDATE_REPORT_CASES=1 (see tests/report_cases/README.md).

#include "platform/report/DataSet.h"
#include "platform/report/Report.h"
#include "platform/report/TableDataSource.h"
#include "platform/report/TemplateSchema.h"
#include "support/GoldenCases.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace report;

namespace {

const QString CasesFolder = QStringLiteral(KVX_SOURCE_DIR "/tests/report_cases");

std::vector<std::string> caseNames() {
    std::vector<std::string> names;
    for (const QString& name : QDir(CasesFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        names.push_back(name.toStdString());
    return names;
}

// A JSON value as a field value: whole numbers as integers, {"date": "2024-03-01"} and
// {"dateTime": "2024-03-01T08:30:00"} as dates, null as a null value.
QVariant fieldValue(const QJsonValue& json) {
    if (json.isObject()) {
        const QJsonObject object = json.toObject();
        if (object.contains(QLatin1String("date")))
            return QDate::fromString(object.value(QLatin1String("date")).toString(), Qt::ISODate);
        return QDateTime::fromString(object.value(QLatin1String("dateTime")).toString(), Qt::ISODate);
    }
    if (json.isDouble()) {
        const double number = json.toDouble();
        if (std::trunc(number) == number && std::abs(number) < 1e9)
            return int(number);
        return number;
    }
    return json.toVariant();
}

// A case's report over its data sets.
struct ReportCase {
    explicit ReportCase(const QString& folder) {
        QFile file(folder + QStringLiteral("/case.json"));
        QJsonParseError parse{};
        const QJsonObject json = file.open(QIODevice::ReadOnly)
                                     ? QJsonDocument::fromJson(file.readAll(), &parse).object()
                                     : QJsonObject();
        if (json.isEmpty()) {
            error =
                QStringLiteral("case.json: ") + (file.isOpen() ? parse.errorString() : file.errorString());
            return;
        }
        const QString templatePath = QDir(folder).filePath(json.value(QLatin1String("template")).toString());
        if (!QFile::exists(templatePath)) {
            error = QStringLiteral("no template ") + templatePath;
            return;
        }
        error = report.loadFromFile(templatePath);
        const QJsonObject dataSets = json.value(QLatin1String("dataSets")).toObject();
        for (auto it = dataSets.begin(); it != dataSets.end(); ++it) {
            auto& source = *sources.emplace_back(std::make_unique<TableDataSource>());
            QStringList fields;
            for (const QJsonValue& field : it->toObject().value(QLatin1String("fields")).toArray())
                fields << field.toString();
            source.setFields(fields);
            for (const QJsonValue& row : it->toObject().value(QLatin1String("rows")).toArray()) {
                QVariantList values;
                for (const QJsonValue& value : row.toArray())
                    values << fieldValue(value);
                source.addRow(values);
            }
            report.addDataSet(sets.emplace_back(std::make_unique<DataSet>(it.key(), &source)).get());
        }
    }

    QString error;
    std::vector<std::unique_ptr<TableDataSource>> sources;
    std::vector<std::unique_ptr<DataSet>> sets;
    Report report;
};

QString millimetres(double value) {
    return QString::number(value, 'f', 2);
}

QString quoted(QString text) {
    text.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    text.replace(u'\n', QStringLiteral("\\n"))
        .replace(u'\r', QStringLiteral("\\r"))
        .replace(u'\t', QStringLiteral("\\t"));
    return u'"' + text + u'"';
}

// The prepared pages as text: a line per page with its paper, then a line per object in the order drawn.
// The day of the run ([Date] of a template) reads "{today}".
QString dump(const PreparedReport& prepared) {
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    QString out;
    for (int p = 0; p < prepared.pageCount(); ++p) {
        const PreparedPage& page = prepared.pages[p];
        out += QStringLiteral("page %1: %2 x %3 mm %4\n")
                   .arg(p + 1)
                   .arg(millimetres(page.paperSize.width()), millimetres(page.paperSize.height()),
                        page.orientation == QPageLayout::Landscape ? QStringLiteral("landscape")
                                                                   : QStringLiteral("portrait"));
        for (const PreparedItem& item : page.items)
            out += QStringLiteral("  %1 %2 at %3, %4 size %5 x %6: %7\n")
                       .arg(schema::elementName(item.object->kind()), item.object->name,
                            millimetres(item.rect.x()), millimetres(item.rect.y()),
                            millimetres(item.rect.width()), millimetres(item.rect.height()),
                            quoted(QString(item.content).replace(today, QStringLiteral("{today}"))));
    }
    return out;
}

class ReportCases : public ::testing::TestWithParam<std::string> {};

TEST_P(ReportCases, prepareTheExpectedPages) {
    const QString folder = CasesFolder + u'/' + QString::fromStdString(GetParam());
    ReportCase reportCase(folder);
    ASSERT_EQ(reportCase.error, "");
    reportCase.report.prepare();
    const QString pages = dump(reportCase.report.prepared());
    kvxtest::ExpectGoldenText(folder, pages, "KVX_UPDATE_REPORT_CASES");
}

INSTANTIATE_TEST_SUITE_P(Folders, ReportCases, ::testing::ValuesIn(caseNames()), kvxtest::GoldenCaseName());

} // namespace
