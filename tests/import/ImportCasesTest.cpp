// The golden import cases. Each folder of tests/import_cases is one case: case.json gives the kind, the
// settings, the rows stored before, the mapping and the sheet, and the queries of what is stored after;
// expected.txt holds the result lines of the run and each query's rows. A change meant to alter them writes
// the files anew with KVX_UPDATE_IMPORT_CASES=1 (see tests/import_cases/README.md).

#include "import/ImportFixture.h"
#include "support/GoldenCases.h"

#include "core/AppGlobals.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <map>

using namespace kvxtest;

namespace {

const QString ImportCasesFolder = QStringLiteral(KVX_SOURCE_DIR "/tests/import_cases");

std::vector<std::string> importCaseNames() {
    std::vector<std::string> names;
    for (const QString& name :
         QDir(ImportCasesFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        names.push_back(name.toStdString());
    return names;
}

const std::map<QString, int> CaseKinds = {{"goods", ImportGoods},
                                          {"customers", ImportCustomers},
                                          {"notesByLine", ImportNotesByLine},
                                          {"notesByItem", ImportNotesByItem}};

// The settings a case may give, each with the value the fixture leaves it at.
struct CaseSetting {
    const char* name;
    int* number;
    bool* flag;
};
const CaseSetting CaseSettings[] = {{"point_price", &point_price, nullptr},
                                    {"point_amt", &point_amt, nullptr},
                                    {"lower2upper", nullptr, &lower2upper},
                                    {"amtminus", nullptr, &amtminus}};

void applyCaseSettings(const QJsonObject& given) {
    for (const CaseSetting& s : CaseSettings) {
        const QJsonValue value = given.value(QLatin1String(s.name));
        if (s.number)
            *s.number = value.toInt(0);
        else
            *s.flag = value.toBool(false);
    }
}

// A sheet cell: numbers as numeric cells, text as text, null as an empty cell.
QVariant caseCell(const QJsonValue& json) {
    return json.isDouble() ? QVariant(json.toDouble()) : QVariant(json.toString());
}

QStringList jsonStrings(const QJsonValue& array) {
    QStringList out;
    for (const QJsonValue& v : array.toArray())
        out << v.toString();
    return out;
}

class ImportCases : public ImportFixture, public ::testing::WithParamInterface<std::string> {
protected:
    void TearDown() override {
        applyCaseSettings({});
        ImportFixture::TearDown();
    }

    // The mapping of the case: for each mapping row the sheet column named by its caption in "mapping",
    // or, without "mapping", the wizard's automatic match.
    static QStringList mappingOf(int kind, const QJsonObject& json, const QStringList& sheetFields) {
        const QList<ImportField>& fields = ImportFieldsOf(kind);
        if (!json.contains(QLatin1String("mapping")))
            return AutoMatchFields(fields, sheetFields);
        const QJsonObject mapping = json.value(QLatin1String("mapping")).toObject();
        QStringList mapped;
        for (const ImportField& field : fields)
            mapped << mapping.value(field.caption).toString();
        return mapped;
    }

    // Runs the case and gives its result lines and the rows of its queries, as expected.txt holds them.
    QString run(const QJsonObject& json) {
        const auto kind = CaseKinds.find(json.value(QLatin1String("kind")).toString());
        if (kind == CaseKinds.end()) {
            ADD_FAILURE() << "case.json: no such kind";
            return {};
        }
        applyCaseSettings(json.value(QLatin1String("settings")).toObject());
        for (const QString& sql : jsonStrings(json.value(QLatin1String("before"))))
            exec(sql);
        const QJsonObject sheetJson = json.value(QLatin1String("sheet")).toObject();
        SheetContent content{jsonStrings(sheetJson.value(QLatin1String("headings"))), {}};
        for (const QJsonValue& row : sheetJson.value(QLatin1String("rows")).toArray()) {
            QVariantList cells;
            for (const QJsonValue& cell : row.toArray())
                cells << caseCell(cell);
            content.rows << cells;
        }
        ImportJob job;
        job.kind = kind->second;
        EXPECT_EQ(office::readWorkbookSheet(WriteWorkbook(folder.file("in.xlsx"), content), content.name,
                                            job.sheet),
                  "");
        job.mapped = mappingOf(job.kind, json, job.sheet.fields);
        RecordingSink sink;
        sink.kind = job.kind;
        RunImport(job, sink, &sink.progress);
        QString out;
        for (const QString& line : sink.all)
            out += line + u'\n';
        for (const QString& sql : jsonStrings(json.value(QLatin1String("stored")))) {
            out += u'\n' + sql + u'\n';
            for (const QString& row : rows(sql))
                out += QStringLiteral("  ") + row + u'\n';
        }
        return out;
    }
};

TEST_P(ImportCases, storeTheExpectedRowsAndSayTheExpectedLines) {
    const QString caseFolder = ImportCasesFolder + u'/' + QString::fromStdString(GetParam());
    QFile file(caseFolder + QStringLiteral("/case.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.errorString().toStdString();
    QJsonParseError parse{};
    const QJsonObject json = QJsonDocument::fromJson(file.readAll(), &parse).object();
    ASSERT_FALSE(json.isEmpty()) << "case.json: " << parse.errorString().toStdString();
    const QString result = run(json);
    kvxtest::ExpectGoldenText(caseFolder, result, "KVX_UPDATE_IMPORT_CASES");
}

INSTANTIATE_TEST_SUITE_P(Folders, ImportCases, ::testing::ValuesIn(importCaseNames()),
                         kvxtest::GoldenCaseName());

} // namespace
