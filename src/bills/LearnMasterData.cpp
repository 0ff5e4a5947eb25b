/*
 * Learns master data from one stored record inside a savepoint, so that a failure undoes that
 * learning alone and, as a std::exception, goes to the error log instead of the caller. The
 * statement cache lives as long as the learner, so one learner can serve many records.
 */
#include "bills/LearnMasterData.h"

#include "bills/LearnBillHeader.h"
#include "bills/LearnBillRow.h"
#include "core/DataConnection.h"
#include "core/ErrorLog.h"
#include "core/StatementCache.h"
#include "platform/db/Statement.h"

namespace {

class BillLearner : public SaveLearner {
public:
    explicit BillLearner(db::Connection& connection) : m_sql(connection) {}

    void learn(int kind, qint64 key) override {
        try {
            run(QStringLiteral("savepoint learn_record"));
            learnRecord(kind, key);
        } catch (const std::exception& e) {
            WriteErrorLog(0, -1, 0, QStringLiteral("B_10008"), ExceptionText(e));
        }
    }

private:
    void run(const QString& sql) { m_sql.statement(sql).execute(); }

    // Undoes the record's learning unless it ran through; the note's own rows stay as written.
    void learnRecord(int kind, qint64 key) {
        try {
            // Kind 0 takes the key as a header's; every other kind takes it as a row's.
            if (kind == 0)
                LearnBillHeader(m_sql, key);
            else
                LearnBillRow(m_sql, key);
            m_sql.resetAll();
        } catch (...) {
            m_sql.resetAll();
            run(QStringLiteral("rollback to learn_record"));
            // Rolling back to a savepoint leaves it open, so it still has to be released here.
            run(QStringLiteral("release learn_record"));
            throw;
        }
        run(QStringLiteral("release learn_record"));
    }

    StatementCache m_sql;
};

} // namespace

void LearnMasterDataFromBill(db::Connection& connection, int kind, qint64 key) {
    BillLearner(connection).learn(kind, key);
}

std::unique_ptr<SaveLearner> StartBillLearning(db::Connection& connection) {
    return std::make_unique<BillLearner>(connection);
}
