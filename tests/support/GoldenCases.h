#pragma once

// The folders of golden cases: each case's result is compared with its expected.txt, or written there
// when the update variable is 1.

#include <QFile>
#include <QString>
#include <cctype>
#include <gtest/gtest.h>
#include <string>

namespace kvxtest {

inline void ExpectGoldenText(const QString& caseFolder, const QString& result, const char* updateVariable) {
    QFile expected(caseFolder + QStringLiteral("/expected.txt"));
    if (qEnvironmentVariableIntValue(updateVariable) == 1) {
        ASSERT_TRUE(expected.open(QIODevice::WriteOnly)) << expected.errorString().toStdString();
        expected.write(result.toUtf8());
        return;
    }
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly))
        << "no expected.txt; write it with " << updateVariable << "=1";
    EXPECT_EQ(result.toStdString(), QString::fromUtf8(expected.readAll()).toStdString());
}

// A case folder's name as a test name.
struct GoldenCaseName {
    template <class Info> std::string operator()(const Info& info) const {
        std::string name = info.param;
        for (char& c : name)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    }
};

} // namespace kvxtest
