#include "platform/secrets/Keyring.h"

#include <QUuid>
#include <gtest/gtest.h>
#include <thread>

// Runs in a private D-Bus session with a fresh gnome-keyring (tests/keyring-session), except the
// NoKeyring cases, which run where no session bus answers.

namespace {

const QString Service = QStringLiteral("KVX91Clt-test");

QString freshKey() {
    return QStringLiteral("key-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

TEST(Keyring, WrittenSecretReadsBackUntilDeleted) {
    const QString key = freshKey();
    ASSERT_EQ(secrets::writeSecret(Service, key, QStringLiteral("密码 p@ss'w\"rd")).status,
              secrets::Status::Ok);
    const secrets::Result read = secrets::readSecret(Service, key);
    ASSERT_EQ(read.status, secrets::Status::Ok) << read.error.toStdString();
    EXPECT_EQ(read.secret, QStringLiteral("密码 p@ss'w\"rd"));
    ASSERT_EQ(secrets::deleteSecret(Service, key).status, secrets::Status::Ok);
    EXPECT_EQ(secrets::readSecret(Service, key).status, secrets::Status::NotFound);
}

TEST(Keyring, WritingAgainReplacesTheSecret) {
    const QString key = freshKey();
    ASSERT_TRUE(secrets::writeSecret(Service, key, QStringLiteral("first")).ok());
    ASSERT_TRUE(secrets::writeSecret(Service, key, QStringLiteral("second")).ok());
    EXPECT_EQ(secrets::readSecret(Service, key).secret, QStringLiteral("second"));
    secrets::deleteSecret(Service, key);
}

TEST(Keyring, KeysAndServicesAreSeparate) {
    const QString a = freshKey(), b = freshKey();
    ASSERT_TRUE(secrets::writeSecret(Service, a, QStringLiteral("A")).ok());
    EXPECT_EQ(secrets::readSecret(Service, b).status, secrets::Status::NotFound);
    EXPECT_EQ(secrets::readSecret(Service + QStringLiteral("-other"), a).status, secrets::Status::NotFound);
    secrets::deleteSecret(Service, a);
}

TEST(Keyring, DeletingAMissingKeyIsNoError) {
    EXPECT_EQ(secrets::deleteSecret(Service, freshKey()).status, secrets::Status::Ok);
}

TEST(Keyring, AnyThreadMayAsk) {
    const QString key = freshKey();
    secrets::Result written, read;
    std::thread worker([&] {
        written = secrets::writeSecret(Service, key, QStringLiteral("from a worker"));
        read = secrets::readSecret(Service, key);
    });
    worker.join();
    EXPECT_TRUE(written.ok());
    EXPECT_EQ(read.secret, QStringLiteral("from a worker"));
    EXPECT_EQ(secrets::readSecret(Service, key).secret, QStringLiteral("from a worker"));
    secrets::deleteSecret(Service, key);
}

TEST(NoKeyring, EveryRequestSaysUnavailable) {
    const QString key = freshKey();
    EXPECT_EQ(secrets::writeSecret(Service, key, QStringLiteral("x")).status, secrets::Status::Unavailable);
    EXPECT_EQ(secrets::readSecret(Service, key).status, secrets::Status::Unavailable);
    EXPECT_EQ(secrets::deleteSecret(Service, key).status, secrets::Status::Unavailable);
}

} // namespace
