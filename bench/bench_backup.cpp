// Backup and restore of a 200 MB data file.
// 1. BackupData (data copy through the backup API, templates, archive, log row) against sqlite3_backup of the
//    same file plus zipping it with libzip directly: at most 1.2x.
// 2. Verification and restore of that archive (unpack with CRC, integrity check, derived objects made
//    anew, swap) against the bare unzip of the data entry, the same derived objects dropped and made again
//    through sqlite3_exec, and a copy over the data file: at most 1.5x.

#include "RatioReporter.h"
#include "admin/BackupWriter.h"
#include "admin/RestoreApply.h"
#include "admin/RestoreVerify.h"
#include "appfolder/AppFolder.h"
#include "core/AppGlobals.h"
#include "core/DataFileSchema.h"
#include "platform/db/Connection.h"
#include "shell/Clt_DM2.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <sqlite3.h>
#include <zip.h>

namespace {

constexpr qint64 TargetBytes = qint64(200) << 20;

QString randomText(QRandomGenerator& g, int length) {
    static const QString letters =
        QStringLiteral("螺丝钉扳手电钻胶带油漆水管阀门开关插座灯泡ABCDEFGH0123456789");
    QString text;
    for (int i = 0; i < length; ++i)
        text += letters.at(int(g.bounded(letters.size())));
    return text;
}

void fillData(const QString& file) {
    db::Connection c(file);
    QRandomGenerator g(5);
    db::Statement st = c.prepare(
        QStringLiteral("insert into ss_saledetail(saledetailid,saleid,name,goodsmodal,qty,price,amt) "
                       "values(?,?,?,?,?,?,?)"));
    qint64 id = 0;
    while (QFileInfo(file).size() + QFileInfo(file + QStringLiteral("-wal")).size() < TargetBytes) {
        db::Transaction t(c);
        for (int i = 0; i < 20000; ++i, ++id) {
            st.reset();
            st.bindAll({id + 1, id / 10 + 1, randomText(g, 12), randomText(g, 20), int(g.bounded(100)),
                        g.bounded(1000.0), g.bounded(100000.0)});
            st.execute();
        }
        t.commit();
    }
    c.exec(QStringLiteral("pragma wal_checkpoint(truncate)"));
}

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<TClt_DM1> dm;
    QString archive;
    Fixture() {
        appfolder::layoutAppFolder(QStringLiteral(KVX_SOURCE_DIR), dir.path());
        AppRoot = dir.path();
        DataPoolName = QStringLiteral("{BENCH}_Pool_Clt_DBName_9.1");
        GridCfgPoolName = QStringLiteral("{BENCH}_Pool_Clt_GridCfg_9.1");
        UpdateCfgPoolName = QStringLiteral("{BENCH}_Pool_Clt_UpdateCfg_9.1");
        CurrentOperatorName = QStringLiteral("管理员");
        fillData(AppPath(DataFileName()));
        dm = std::make_unique<TClt_DM1>();
        dm->B_retentiondays = 0;
        archive = dir.filePath(QStringLiteral("bench.zip"));
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void rawZip(const QString& file, const QString& archive) {
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    zip_source_t* source = zip_source_file(zip, QFile::encodeName(file).constData(), 0, -1);
    const zip_int64_t index = zip_file_add(zip, "data.bak", source, ZIP_FL_ENC_UTF_8);
    zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_DEFLATE, 0);
    zip_close(zip);
}

void BM_RawBackup(benchmark::State& state) {
    Fixture& f = fixture();
    const QString copy = f.dir.filePath(QStringLiteral("raw.bak"));
    for (auto _ : state) {
        QFile::remove(copy);
        sqlite3 *from = nullptr, *to = nullptr;
        sqlite3_open(QFile::encodeName(AppPath(DataFileName())).constData(), &from);
        sqlite3_open(QFile::encodeName(copy).constData(), &to);
        sqlite3_backup* b = sqlite3_backup_init(to, "main", from, "main");
        sqlite3_backup_step(b, -1);
        sqlite3_backup_finish(b);
        sqlite3_close(to);
        sqlite3_close(from);
        rawZip(copy, f.dir.filePath(QStringLiteral("raw.zip")));
    }
}

void BM_BackupData(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(BackupData(*f.dm, 3, QDateTime::currentDateTime(), f.archive));
}

// What a restore makes anew, done with the bare library: every trigger and index that has SQL and every
// table the derived text makes are dropped, then the text runs, in one transaction.
bool rawRebuildDerived(const QString& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(file).constData(), &db) != SQLITE_OK)
        return false;
    QByteArray names;
    for (const QString& table : DerivedDataSchema().tables())
        names += (names.isEmpty() ? "'" : ",'") + table.toUtf8() + "'";
    const QByteArray select = "select type,name from sqlite_master where (type in ('trigger','index') and "
                              "sql is not null) or name in (" +
                              names + ")";
    QByteArray drops = "begin;";
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, select.constData(), -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        drops += QByteArray("drop ") + reinterpret_cast<const char*>(sqlite3_column_text(st, 0)) +
                 " if exists \"" + reinterpret_cast<const char*>(sqlite3_column_text(st, 1)) + "\";";
    sqlite3_finalize(st);
    const bool made = sqlite3_exec(db, drops.constData(), nullptr, nullptr, nullptr) == SQLITE_OK &&
                      sqlite3_exec(db, DerivedDataSchema().sql().toUtf8().constData(), nullptr, nullptr,
                                   nullptr) == SQLITE_OK &&
                      sqlite3_exec(db, "commit", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return made;
}

void BM_RawRestore(benchmark::State& state) {
    Fixture& f = fixture();
    const QString out = f.dir.filePath(QStringLiteral("unzipped.bak"));
    for (auto _ : state) {
        zip_t* zip = zip_open(QFile::encodeName(f.archive).constData(), ZIP_RDONLY, nullptr);
        zip_file_t* entry = zip_fopen_index(zip, 0, 0);
        QFile target(out);
        target.open(QIODevice::WriteOnly | QIODevice::Truncate);
        QByteArray chunk(1 << 16, Qt::Uninitialized);
        for (zip_int64_t n; (n = zip_fread(entry, chunk.data(), zip_uint64_t(chunk.size()))) > 0;)
            target.write(chunk.constData(), n);
        zip_fclose(entry);
        zip_discard(zip);
        target.close();
        if (!rawRebuildDerived(out))
            state.SkipWithError("the derived objects were not made");
        const QString live = f.dir.filePath(QStringLiteral("raw-live.mdb"));
        QFile::remove(live);
        QFile::copy(out, live);
    }
}

void BM_Restore(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        const VerifiedBackup verified = VerifyBackupFile(f.archive, AppPath(QStringLiteral("T_Zip")));
        QList<RestoreEntry> data;
        for (const RestoreEntry& e : verified.entries)
            if (e.kindFlag == QLatin1String("0"))
                data << e;
        benchmark::DoNotOptimize(RestoreFiles(data));
        state.PauseTiming();
        for (const QString& kept :
             QDir(AppPath(QStringLiteral("自动备份数据"))).entryList({QStringLiteral("*恢复前*")}))
            QFile::remove(AppPath(QStringLiteral("自动备份数据/")) + kept);
        state.ResumeTiming();
    }
}

BENCHMARK(BM_RawBackup)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_BackupData)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_RawRestore)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Restore)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    fixture();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatio(reporter, "BackupData / sqlite3_backup + libzip", "BM_BackupData/iterations:2",
               "BM_RawBackup/iterations:2", 1.2);
    printRatio(reporter, "Verify and restore / unzip + rebuild + copy", "BM_Restore/iterations:2",
               "BM_RawRestore/iterations:2", 1.5);
    benchmark::Shutdown();
    return 0;
}
