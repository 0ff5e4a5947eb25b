#include "core/Rights.h"
#include "core/AppGlobals.h"

#include <gtest/gtest.h>

namespace {

class OperatorRights {
public:
    OperatorRights(const QString& role, const QString& codes)
        : m_role(std::exchange(CurrentRoleText, role)), m_codes(std::exchange(CurrentRightCodes, codes)) {}
    ~OperatorRights() {
        CurrentRoleText = m_role;
        CurrentRightCodes = m_codes;
    }

private:
    QString m_role;
    QString m_codes;
};

struct RightCase {
    const char* name;
    const char* role;
    const char* codes;
    const char* code;
    bool granted;
};

void PrintTo(const RightCase& c, std::ostream* os) {
    *os << c.name;
}

const RightCase RightCases[] = {
    {"HeldCodeIsGranted", "其他权限", "0101002-0101003", "0101002", true},
    {"LastHeldCodeIsGranted", "其他权限", "0101002-0101003", "0101003", true},
    {"CodeNotHeldIsRefused", "其他权限", "0101002-0101003", "0101004", false},
    {"SingleHeldCodeIsGranted", "其他权限", "0101002", "0101002", true},
    {"CodeInsideALongerCodeIsRefused", "其他权限", "10101002-0101003", "0101002", false},
    {"PartOfAHeldCodeIsRefused", "其他权限", "0101002-0101003", "010100", false},
    {"CodeSpanningTwoHeldCodesIsRefused", "其他权限", "0101002-0101003", "2-0101", false},
    {"EmptyCodeIsRefused", "其他权限", "0101002-0101003", "", false},
    {"OperatorWithoutCodesIsRefused", "其他权限", "", "0101002", false},
    {"AdministratorPassesAnyCode", "管理员权限", "", "0101002", true},
    {"AdministratorPassesTheEmptyCode", "管理员权限", "", "", true},
};

class HasRightTest : public ::testing::TestWithParam<RightCase> {};

TEST_P(HasRightTest, GrantsOnlyHeldCodesOrToAnAdministrator) {
    const RightCase& c = GetParam();
    OperatorRights rights(QString::fromUtf8(c.role), QString::fromUtf8(c.codes));
    EXPECT_EQ(HasRight(QString::fromUtf8(c.code)), c.granted);
}

INSTANTIATE_TEST_SUITE_P(Rights, HasRightTest, ::testing::ValuesIn(RightCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct RefusalCase {
    const char* name;
    QString (*text)();
    const char* expected;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

const RefusalCase RefusalCases[] = {
    {"NewNoteCommand", [] { return RefusalTextForCode(QStringLiteral("0101002")); },
     "操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在员工目录->员工资料->"
     "送货开单中添加【浏览】权限！"},
    {"VoidingInTheNoteQuery", [] { return RefusalTextForCode(QStringLiteral("0101208")); },
     "操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在员工目录->员工资料->"
     "单据查询中添加【作废】权限！"},
    {"UnvoidingInTheNoteQuery", [] { return RefusalTextForCode(QStringLiteral("0101209")); },
     "操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在员工目录->员工资料->"
     "单据查询中添加【反作废】权限！"},
    {"GridColumnDialog", [] { return RefusalTextForCode(QStringLiteral("0101903")); },
     "操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在员工目录->员工资料->"
     "表格列配置中添加【新增】权限！"},
    {"DeleteButtonOfTheGoodsList",
     [] { return RefusalTextForCode(QStringLiteral("0100805"), RefusalPath::BaseData); },
     "操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在基础数据->员工资料->"
     "产品目录中添加【删除】权限！"},
    {"ByNames",
     [] { return RefusalText(QStringLiteral("客户目录"), QStringLiteral("导出"), RefusalPath::BaseData); },
     "操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在基础数据->员工资料->"
     "客户目录中添加【导出】权限！"},
    {"AdministratorOnlyFunction", [] { return AdminRefusalText(); },
     "操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在基础数据->员工目录->"
     "员工资料中勾选管理员标志！"},
    {"PasswordReset", [] { return ResetPasswordRefusalText(); },
     "操作被阻止！\r\n原因：您没有此项权限！\r\n建议：增加管理员权限！"},
};

class RefusalTextTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusalTextTest, ReadsExactly) {
    EXPECT_EQ(GetParam().text().toStdString(), std::string(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Rights, RefusalTextTest, ::testing::ValuesIn(RefusalCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RightNames, EveryFunctionAndOperationOfTheTableIsNamed) {
    EXPECT_EQ(RightFunctionName(QStringLiteral("0100102")), QStringLiteral("系统字典"));
    EXPECT_EQ(RightFunctionName(QStringLiteral("0102003")), QStringLiteral("权限设置"));
    EXPECT_EQ(RightOperationName(QStringLiteral("0101302")), QStringLiteral("浏览"));
    EXPECT_EQ(RightOperationName(QStringLiteral("0101209")), QStringLiteral("反作废"));
    EXPECT_EQ(RightFunctionName(QStringLiteral("0102103")), QString());
}

} // namespace
