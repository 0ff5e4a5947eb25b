#pragma once

#include "platform/db/Connection.h"
#include "platform/db/ConnectionDefinition.h"

#include <QElapsedTimer>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace db {

class ConnectionManager;

// Returns its connection to the pool on every path, exceptions included.
struct ConnectionReleaser {
    ConnectionManager* manager = nullptr;
    QString definition;
    quint64 generation = 0;
    void operator()(Connection* c) const;
};
using PooledConnection = std::unique_ptr<Connection, ConnectionReleaser>;

// Pools connections per named definition. Thread-safe; each lease belongs to one thread until released.
class ConnectionManager {
public:
    ConnectionManager() = default;
    ~ConnectionManager();
    ConnectionManager(const ConnectionManager&) = delete;
    ConnectionManager& operator=(const ConnectionManager&) = delete;

    void addDefinition(const ConnectionDefinition& def);
    void removeAll();
    bool hasDefinition(const QString& name) const;
    ConnectionDefinition definition(const QString& name) const;
    QStringList definitionNames() const;

    // Closing ends every idle connection; leases still out are closed when they come back.
    void setActive(bool active);
    bool isActive() const;

    // Takes an idle connection of the definition, the one this thread returned last where there is one, or
    // opens a new one. Throws DbError.
    PooledConnection open(const QString& name);

    int idleCount(const QString& name) const;

private:
    friend struct ConnectionReleaser;
    struct Idle {
        std::unique_ptr<Connection> connection;
        QElapsedTimer since;
        std::thread::id lastUser;
    };
    struct Pool {
        ConnectionDefinition def;
        QString database; // of def, read once
        std::vector<Idle> idle;
        int leased = 0;
        int maxItems = 1000;
        qint64 expireMs = 600000;
    };
    void release(const QString& name, quint64 generation, Connection* c);
    static void expire(Pool& pool);
    // The idle connection the thread returned last, else the one returned last: a connection keeps the
    // pages it read only while no other connection writes, so each thread is best served by its own.
    static std::vector<Idle>::iterator idleFor(Pool& pool, std::thread::id thread);

    mutable std::mutex m_mutex;
    std::map<QString, Pool> m_pools;
    bool m_active = false;
    quint64 m_generation = 0;
};

} // namespace db
