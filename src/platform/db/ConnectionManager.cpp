/*
 * Lends out database connections by definition name and takes them back for reuse. open() prefers
 * an idle connection and otherwise makes a new one within the pool's limit; the releaser of the
 * lent pointer brings it back through release(). One mutex guards the pools, the active flag and
 * the generation. The generation rises when pools are emptied, so a connection lent before that is
 * closed on return and leaves the new counts alone.
 */
#include "platform/db/ConnectionManager.h"

#include "platform/db/DbError.h"

#include <algorithm>
#include <thread>

namespace db {

void ConnectionReleaser::operator()(Connection* c) const {
    if (manager)
        manager->release(definition, generation, c);
    else
        delete c;
}

ConnectionManager::~ConnectionManager() {
    std::lock_guard lock(m_mutex);
    m_pools.clear();
}

void ConnectionManager::addDefinition(const ConnectionDefinition& def) {
    Pool pool;
    pool.def = def;
    pool.database = def.database();
    bool ok = false;
    // A missing, unreadable or non-positive value leaves the default of Pool in place.
    const int max = def.param(QStringLiteral("POOL_MaximumItems")).toInt(&ok);
    if (ok && max > 0)
        pool.maxItems = max;
    const qint64 expireMs = def.param(QStringLiteral("POOL_ExpireTimeout")).toLongLong(&ok);
    if (ok && expireMs > 0)
        pool.expireMs = expireMs;
    std::lock_guard lock(m_mutex);
    m_pools.insert_or_assign(def.name, std::move(pool));
}

void ConnectionManager::removeAll() {
    std::lock_guard lock(m_mutex);
    m_pools.clear();
    ++m_generation;
}

bool ConnectionManager::hasDefinition(const QString& name) const {
    std::lock_guard lock(m_mutex);
    return m_pools.count(name) > 0;
}

ConnectionDefinition ConnectionManager::definition(const QString& name) const {
    std::lock_guard lock(m_mutex);
    auto it = m_pools.find(name);
    return it == m_pools.end() ? ConnectionDefinition{} : it->second.def;
}

QStringList ConnectionManager::definitionNames() const {
    std::lock_guard lock(m_mutex);
    QStringList names;
    for (const auto& entry : m_pools)
        names << entry.first;
    return names;
}

void ConnectionManager::setActive(bool active) {
    std::lock_guard lock(m_mutex);
    m_active = active;
    if (!active) {
        for (auto& [name, p] : m_pools) {
            p.idle.clear();
            // Connections still lent out are no longer counted. The new generation keeps release()
            // from subtracting them later, which would take the count below zero.
            p.leased = 0;
        }
        ++m_generation;
    }
}

bool ConnectionManager::isActive() const {
    std::lock_guard lock(m_mutex);
    return m_active;
}

// Called from open() only, under the mutex: an outdated connection stays open until the next
// open() of the same name.
void ConnectionManager::expire(Pool& pool) {
    std::erase_if(pool.idle, [&](const Idle& i) { return i.since.hasExpired(pool.expireMs); });
}

std::vector<ConnectionManager::Idle>::iterator ConnectionManager::idleFor(Pool& pool,
                                                                          std::thread::id thread) {
    // Searches from the most recently returned connection back for one this thread used last, else
    // takes the newest. The list must not be empty. With users T1, T2, T3 and T2 asking, the match
    // is index 1; base() points to index 2, so prev gives 1.
    const auto own = std::find_if(pool.idle.rbegin(), pool.idle.rend(),
                                  [thread](const Idle& i) { return i.lastUser == thread; });
    return own == pool.idle.rend() ? pool.idle.end() - 1 : std::prev(own.base());
}

PooledConnection ConnectionManager::open(const QString& name) {
    QString path;
    quint64 generation = 0;
    {
        std::lock_guard lock(m_mutex);
        if (!m_active)
            throw DbError(QStringLiteral("连接管理器未启动"));
        auto it = m_pools.find(name);
        if (it == m_pools.end())
            throw DbError(QStringLiteral("连接定义不存在：%1").arg(name));
        Pool& pool = it->second;
        expire(pool);
        if (!pool.idle.empty()) {
            const auto taken = idleFor(pool, std::this_thread::get_id());
            Connection* c = taken->connection.release();
            // Without this, checkThread would refuse the connection when another thread used it
            // last.
            c->adopt();
            generation = m_generation;
            pool.idle.erase(taken);
            ++pool.leased;
            return PooledConnection(c, ConnectionReleaser{this, name, generation});
        }
        // A full pool is an error at once; nothing waits for a connection to come back.
        if (pool.leased >= pool.maxItems)
            throw DbError(QStringLiteral("连接池已满：%1").arg(name));
        // The place is counted under the lock, but the connection is opened after it is released,
        // since opening can wait for seconds on a busy database.
        ++pool.leased;
        path = pool.database;
        generation = m_generation;
    }
    try {
        return PooledConnection(new Connection(path), ConnectionReleaser{this, name, generation});
    } catch (...) {
        std::lock_guard lock(m_mutex);
        auto it = m_pools.find(name);
        // Gives the reserved place back, unless the counts were reset in the meantime.
        if (it != m_pools.end() && generation == m_generation)
            --it->second.leased;
        throw;
    }
}

void ConnectionManager::release(const QString& name, quint64 generation, Connection* c) {
    // Takes ownership first, so every early return closes the connection. The lock below is
    // declared later and so released earlier, which keeps that closing outside the mutex.
    std::unique_ptr<Connection> owned(c);
    // An unfinished transaction must not reach the next user. The rollback also throws if this
    // thread is not the owner, and the connection is then dropped.
    if (owned->inTransaction()) {
        try {
            owned->rollback();
        } catch (...) {
            return; // a connection that cannot roll back is not reused
        }
    }
    std::lock_guard lock(m_mutex);
    auto it = m_pools.find(name);
    if (it == m_pools.end() || generation != m_generation)
        return; // the pool was closed or rebuilt meanwhile
    --it->second.leased;
    // The definition may have been replaced under the same name with another database; a
    // connection to the old one is closed.
    if (m_active && owned->path() == it->second.database)
        it->second.idle.push_back(Idle{std::move(owned),
                                       [] {
                                           QElapsedTimer t;
                                           t.start();
                                           return t;
                                       }(),
                                       std::this_thread::get_id()});
}

int ConnectionManager::idleCount(const QString& name) const {
    std::lock_guard lock(m_mutex);
    auto it = m_pools.find(name);
    return it == m_pools.end() ? 0 : int(it->second.idle.size());
}

} // namespace db
