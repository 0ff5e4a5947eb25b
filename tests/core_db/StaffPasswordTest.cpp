#include "CoreDbFixture.h"

#include "core/PasswordHash.h"
#include "core/StaffPassword.h"

namespace {

class StaffPasswordTest : public CoreDbFixture {
protected:
    PasswordHashWork hashWork = SetPasswordHashWork({1, 8192});
    ~StaffPasswordTest() override { SetPasswordHashWork(hashWork); }

    qint64 AddStaff(const QVariant& stored) {
        const qint64 id = count("select max(staffid)+1 from aa_staff");
        connection->execute("insert into aa_staff(staffid,name,loginpwd,loginflag) values(?,?,?,1)",
                            {id, QString("员工%1").arg(id), stored});
        return id;
    }
    QVariant Stored(qint64 id) {
        return connection->scalar("select loginpwd from aa_staff where staffid=?", {id});
    }
};

TEST(PasswordHash, HashIsArgon2idWithTheInteractiveWork) {
    const QString hash = HashPassword(QStringLiteral("秘密 'pw'"));
    EXPECT_TRUE(hash.startsWith(QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$"))) << hash.toStdString();
    EXPECT_TRUE(IsPasswordHash(hash));
    EXPECT_TRUE(VerifyPassword(hash, QStringLiteral("秘密 'pw'")));
}

TEST(PasswordHash, HashVerifiesOnlyTheSamePassword) {
    const PasswordHashWork work = SetPasswordHashWork({1, 8192});
    const QString hash = HashPassword(QStringLiteral("秘密 'pw'"));
    EXPECT_NE(hash, HashPassword(QStringLiteral("秘密 'pw'"))) << "each hash has its own salt";
    EXPECT_TRUE(VerifyPassword(hash, QStringLiteral("秘密 'pw'")));
    EXPECT_FALSE(VerifyPassword(hash, QStringLiteral("秘密 'PW'")));
    EXPECT_FALSE(VerifyPassword(hash, QString()));
    SetPasswordHashWork(work);
}

TEST(PasswordHash, EmptyOrMissingStoredPasswordTakesOnlyEmptyInputAndPlainTextNothing) {
    EXPECT_EQ(HashPassword(QString()), QString());
    EXPECT_TRUE(VerifyPassword(QString(), QString()));
    EXPECT_FALSE(VerifyPassword(QString(), QStringLiteral("x")));
    EXPECT_FALSE(VerifyPassword(QStringLiteral("plain"), QStringLiteral("plain")));
    EXPECT_FALSE(VerifyPassword(QStringLiteral("$argon2id$broken"), QStringLiteral("x")));
    EXPECT_FALSE(IsPasswordHash(QStringLiteral("$argon2id$broken"))) << "a plain password of that shape is hashed at start";
}

TEST_F(StaffPasswordTest, ResetLeavesAnEmptyPassword) {
    const qint64 id = AddStaff(HashPassword("pw"));
    EXPECT_EQ(SetStaffPassword(nullptr, 0, {}, {}, id), "");
    EXPECT_EQ(Stored(id).toString(), "");
    EXPECT_FALSE(Stored(id).isNull());
    EXPECT_EQ(SetStaffPassword(nullptr, 1, {}, {}, id), "");
}

TEST_F(StaffPasswordTest, ResetOfAnUnknownKeySaysTheOperatorDoesNotExist) {
    EXPECT_EQ(SetStaffPassword(nullptr, 0, {}, {}, 4711), "操作员不存在！");
}

TEST_F(StaffPasswordTest, ChangeStoresTheHashOfTheNewPassword) {
    const qint64 id = AddStaff(HashPassword("old"));
    EXPECT_EQ(SetStaffPassword(nullptr, 2, "old", "new 'quoted' 密码", id), "");
    const QString stored = Stored(id).toString();
    EXPECT_TRUE(IsPasswordHash(stored));
    EXPECT_TRUE(VerifyPassword(stored, "new 'quoted' 密码"));
    EXPECT_EQ(count("select count(*) from aa_staff where loginpwd like '%quoted%'"), 0);
}

struct ChangeCase {
    const char* name;
    QVariant stored; // plain; hashed unless null or empty
    QString oldPassword;
    const char* result;
};

class StaffPasswordChange : public StaffPasswordTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(StaffPasswordChange, ChecksTheOldPassword) {
    const QVariant stored = GetParam().stored;
    const qint64 id = AddStaff(
        stored.isNull() || stored.toString().isEmpty() ? stored : QVariant(HashPassword(stored.toString())));
    const QVariant before = Stored(id);
    EXPECT_EQ(SetStaffPassword(nullptr, 2, GetParam().oldPassword, "new", id), GetParam().result);
    if (QString(GetParam().result).isEmpty())
        EXPECT_TRUE(VerifyPassword(Stored(id).toString(), "new"));
    else
        EXPECT_EQ(Stored(id), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StaffPasswordChange,
    ::testing::Values(ChangeCase{"right_old_password", QString("old"), "old", ""},
                      ChangeCase{"wrong_old_password", QString("old"), "olD", "旧密码错误！"},
                      ChangeCase{"no_password_yet_and_empty_old", QVariant(), "", ""},
                      ChangeCase{"no_password_yet_and_some_old", QVariant(), "anything", "旧密码错误！"},
                      ChangeCase{"empty_password_and_empty_old", QString(""), "", ""},
                      ChangeCase{"injection_as_old_password", QString("old"), "' or '1'='1", "旧密码错误！"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StaffPasswordTest, ChangeOfAnUnknownKeySaysTheOldPasswordIsWrong) {
    EXPECT_EQ(SetStaffPassword(nullptr, 2, "", "new", 4711), "旧密码错误！");
}

TEST_F(StaffPasswordTest, ChangeToAnEmptyPasswordLeavesNoPassword) {
    const qint64 id = AddStaff(HashPassword("old"));
    EXPECT_EQ(SetStaffPassword(nullptr, 2, "old", "", id), "");
    EXPECT_EQ(Stored(id).toString(), "");
}

} // namespace
