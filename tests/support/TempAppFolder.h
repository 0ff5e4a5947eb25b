#pragma once

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace db {
class ConnectionManager;
}

namespace kvxtest {

// A fresh program folder in a temporary directory, laid out by the same generator as the shipped one.
// Sets AppRoot to it while it lives.
class TempAppFolder {
public:
    TempAppFolder();
    ~TempAppFolder();
    const QString& path() const { return m_path; }
    QString file(const QString& relative) const;
    QString dataFile() const;
    QString gridFile() const;
    QString updateFile() const;

private:
    QTemporaryDir m_dir;
    QString m_path;
    QString m_oldAppRoot;
};

// A connection manager with the program's three pooled definitions over a program folder.
// Sets the pool names and ConnectionPool while it lives.
class TestPool {
public:
    explicit TestPool(const TempAppFolder& folder);
    ~TestPool();
    db::ConnectionManager& manager() { return *m_manager; }

private:
    std::unique_ptr<db::ConnectionManager> m_manager;
    db::ConnectionManager* m_old = nullptr;
};

} // namespace kvxtest
