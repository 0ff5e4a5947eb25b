/*
 * Runs the learning of one stored record, header or row, under a savepoint and turns its failure
 * into a log entry. learnRecord() ends the LearnRecord on both paths and rethrows; learn() catches
 * and logs. The statement cache lives as long as the learner, so one learner kept for a whole save
 * reuses its statements from record to record.
 */
#include "note/LearnMasterData.h"

#include "core/DataConnection.h"
#include "core/ErrorLog.h"
#include "core/StatementCache.h"
#include "note/LearnNoteHeader.h"
#include "note/LearnNoteRow.h"
#include "note/LearnSteps.h"
#include "platform/db/Statement.h"

namespace {

class BillLearner : public SaveLearner {
public:
    explicit BillLearner(db::Connection& connection) : m_sql(connection) {}

    void learn(int kind, qint64 key) override {
        try {
            learnRecord(kind, key);
        } catch (const std::exception& e) {
            WriteErrorLog(0, -1, 0, QStringLiteral("B_10008"), ExceptionText(e));
        }
    }

private:
    // Undoes the record's learning unless it ran through; the note's own rows stay as written.
    void learnRecord(int kind, qint64 key) {
        LearnRecord record(m_sql);
        try {
            if (kind == 0)
                LearnNoteHeader(record, key);
            else
                LearnNoteRow(record, key);
            m_sql.resetAll();
        } catch (...) {
            // The cached selects are stepped to a row and not read to their end, so they are reset
            // before the savepoint is rolled back or released under them.
            m_sql.resetAll();
            record.end(true);
            throw;
        }
        record.end(false);
    }

    StatementCache m_sql;
};

} // namespace

void LearnMasterDataFromBill(db::Connection& connection, int kind, qint64 key) {
    BillLearner(connection).learn(kind, key);
}

std::unique_ptr<SaveLearner> StartNoteLearning(db::Connection& connection) {
    return std::make_unique<BillLearner>(connection);
}
