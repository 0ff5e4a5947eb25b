#include "shell/UpgradeDatabase.h"

#include "core/AppGlobals.h"
#include "core/DataConnection.h"
#include "core/DataFileSchema.h"
#include "core/ErrorLog.h"
#include "platform/db/DbError.h"

#include <optional>

namespace {

struct Script {
    qint64 recid = 0;
    QString content;
};

struct StoredVersion {
    qint64 accountSetId = 0;
    int version = 0;
};

// Where a step stands, for the error log.
struct Position {
    QString code = QStringLiteral("U_10002");
    qint64 recid = 0;
};

std::optional<StoredVersion> ReadStoredVersion(db::Connection& data) {
    db::Statement st = data.prepare(QStringLiteral(
        "select accountsetid,cfgvalues from xt_accountset where typeflag=1 and cfgkey='dbver'"));
    if (!st.step())
        return std::nullopt;
    bool ok = false;
    const int version = st.text(1).trimmed().toInt(&ok);
    if (!ok)
        throw db::DbError(QStringLiteral("数据库版本不是整数：") + st.text(1));
    return StoredVersion{st.int64(0), version};
}

QList<Script> ReadScripts(db::Connection& scripts, bool firstPass, int version) {
    db::Statement st = scripts.prepare(
        QStringLiteral("select recid,content from detaildb where flag=? and versionno=? order by recid asc"));
    st.bindAll({firstPass, version});
    QList<Script> list;
    while (st.step())
        list.append({st.int64(0), st.text(1)});
    return list;
}

void RunScripts(db::Connection& data, const QList<Script>& scripts, const QString& code, Position& at) {
    for (const Script& s : scripts) {
        at = {code, s.recid};
        if (s.content.trimmed().isEmpty())
            continue;
        data.exec(s.content);
        // A script must not end the step's transaction on its own.
        if (!data.inTransaction())
            throw db::DbError(QStringLiteral("升级脚本结束了事务"));
    }
}

// One version: both passes and the new stored version, committed together or not at all.
void UpgradeTo(db::Connection& data, db::Connection& scripts, const StoredVersion& stored, int version,
               Position& at) {
    at = {};
    const QList<Script> first = ReadScripts(scripts, true, version);
    const QList<Script> second = ReadScripts(scripts, false, version);
    db::Transaction transaction(data);
    RunScripts(data, first, QStringLiteral("U_10000"), at);
    RunScripts(data, second, QStringLiteral("U_10001"), at);
    at = {};
    data.execute(QStringLiteral("update xt_accountset set cfgvalues=? where accountsetid=?"),
                 {QString::number(version), stored.accountSetId});
    transaction.commit();
}

} // namespace

namespace {

// Runs one start-up step; a failure goes to the error log under the code and record where it stood.
template <typename Step> void LoggedStep(Position& at, Step step) {
    try {
        step();
    } catch (const std::exception& e) {
        WriteErrorLog(0, int(at.recid), -1, at.code, ExceptionText(e));
    } catch (...) {
        WriteErrorLog(0, int(at.recid), -1, at.code, QString());
    }
}

void RunPendingUpgrades(Position& at) {
    db::PooledConnection data = OpenDataConnection();
    const std::optional<StoredVersion> stored = ReadStoredVersion(*data);
    if (!stored || stored->version >= SchemaVersion)
        return;
    db::PooledConnection scripts = ConnectionPool->open(UpdateCfgPoolName);
    for (int version = stored->version + 1; version <= SchemaVersion; ++version)
        UpgradeTo(*data, *scripts, *stored, version, at);
}

} // namespace

void UpgradeDatabase() {
    Position at;
    LoggedStep(at, [&at] { RunPendingUpgrades(at); });
    at = {};
    LoggedStep(at, [] { AddLaterColumns(*OpenDataConnection()); });
    // The derived objects carry a version of their own: they are made whatever became of the upgrade.
    at = {};
    LoggedStep(at, [] { EnsureDerivedSchema(*OpenDataConnection()); });
}
