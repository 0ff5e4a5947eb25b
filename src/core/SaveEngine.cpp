#include "core/SaveEngine.h"

#include "core/DataConnection.h"
#include "core/ErrorLog.h"
#include "core/OperationLog.h"
#include "core/RequiredKeys.h"
#include "core/SavePlan.h"
#include "core/SaveStatements.h"
#include "platform/db/DbError.h"

namespace {

const QString SaveFailed = QStringLiteral("保存失败！");

// A prepared refusal: leaves the transaction with its message, logs nothing.
struct SaveRefusal {
    QString message;
};

} // namespace

QString DuplicateCodeText(RecordKind kind) {
    static const struct {
        RecordKind kind;
        const char* message;
    } messages[] = {
        {RecordKind::DeliveryNote, "单据编号重复！另一张未作废的送货单已使用此编号，请换一个编号。"},
        {RecordKind::Goods, "产品编号重复！"},
        {RecordKind::Staff, "员工编号重复！"},
        {RecordKind::Room, "房间编号重复！"},
        {RecordKind::HouseNumber, "门牌号重复！"}};
    for (const auto& m : messages) {
        if (m.kind == kind)
            return QString::fromUtf8(m.message);
    }
    return SaveFailed;
}

namespace {

// The column list followed by the two columns the engine supplies.
QString withColumns(const QString& columns, const QString& first, const QString& second) {
    return (columns.isEmpty() ? QString() : columns + QLatin1Char(',')) + first + QLatin1Char(',') + second;
}

class SaveRun {
public:
    SaveRun(db::Connection& c, const SavePlan& plan, const SaveLearningHook& learn)
        : recordKey(plan.pkId), code(plan.billCode), m_statements(c), m_plan(plan),
          m_learner(learn && plan.learns() ? learn(c) : nullptr) {}

    void run() {
        if (m_plan.updateFlag == MasterRowWrite::Insert)
            insertMaster();
        else if (m_plan.updateFlag == MasterRowWrite::Update)
            updateMaster();
        for (const DetailChanges& d : m_plan.details)
            writeDetails(d);
        if (m_plan.isDocument())
            writeLog();
        m_statements.resetAll();
    }

    qint64 recordKey;
    QString code;

private:
    // Master data always names its condition; a document only where its number must be its own.
    void testDuplicate() {
        if (!m_plan.checkCondition.isEmpty() &&
            m_statements.count(m_plan.table, m_plan.pkName, m_plan.checkCondition) > 0)
            throw SaveRefusal{DuplicateCodeText(m_plan.billFlag)};
    }

    bool codeStored(const QString& c) {
        return m_statements.count(m_plan.table, m_plan.pkName,
                                  {ConditionTerm{m_plan.codeColumn(), QStringLiteral("="), c}}) > 0;
    }

    qint64 nextKey(const QString& table) { return TakeTableKey(m_statements.connection(), table); }

    void learn(const QString& table, int kind, qint64 key) {
        if (m_learner && table == (kind == 0 ? "ss_sale" : "ss_saledetail"))
            m_learner->learn(kind, key);
    }

    void insertMaster() {
        testDuplicate();
        // A proposed number that another save stored meanwhile gives way to the next free one; the write
        // lock held since the transaction began keeps it free until the commit.
        if (code.isEmpty() || (m_plan.codeProposed && codeStored(code)))
            code = TakeBillCode(m_statements.connection(), m_plan.billId);
        recordKey = nextKey(m_plan.table);
        m_statements.insert(m_plan.table, withColumns(m_plan.columns, m_plan.codeColumn(), m_plan.pkName),
                            m_plan.values, {code, recordKey});
        learn(m_plan.table, 0, recordKey);
    }

    void updateMaster() {
        testDuplicate();
        m_statements.update(m_plan.table, m_plan.set, {m_plan.pkName, recordKey});
        if (m_plan.isDocument())
            m_logText = m_plan.billFlag == RecordKind::SystemSettings ? QStringLiteral("【修改】系统设置、")
                                                                      : QStringLiteral("【修改】主单据、");
        learn(m_plan.table, 0, recordKey);
    }

    void writeDetails(const DetailChanges& d) {
        for (const KeyCondition& where : d.deletes)
            m_statements.remove(d.table, where);
        m_deleted += int(d.deletes.size());
        // The new rows' keys are taken at once, consecutive as if taken one by one.
        qint64 rowKey = d.inserts.empty()
                            ? 0
                            : TakeTableKeys(m_statements.connection(), d.table, qint64(d.inserts.size()));
        for (const RowInsert& row : d.inserts) {
            m_statements.insert(d.table, rowColumns(row), row.values, {recordKey, rowKey});
            learn(d.table, 1, rowKey++);
        }
        m_inserted += int(d.inserts.size());
        for (const RowUpdate& row : d.updates) {
            m_statements.update(d.table, row.set, row.where);
            learn(d.table, 1, row.where.column == QLatin1String("saledetailid") ? row.where.key : 0);
        }
        m_updated += int(d.updates.size());
    }

    // The rows of a table mostly name the same columns: their list with the engine's is made once.
    const QString& rowColumns(const RowInsert& row) {
        if (m_rowColumns.isNull() || row.columns != m_rowColumns || row.keyColumn != m_rowKeyColumn) {
            m_rowColumns = row.columns;
            m_rowKeyColumn = row.keyColumn;
            m_rowInsertColumns = withColumns(row.columns, m_plan.pkName, row.keyColumn);
        }
        return m_rowInsertColumns;
    }

    void writeLog() {
        if (m_plan.updateFlag == MasterRowWrite::Insert) {
            m_logText = QStringLiteral("【新增】单据、");
        } else {
            if (m_deleted > 0)
                m_logText += QStringLiteral("【删除】明细、");
            if (m_inserted > 0)
                m_logText += QStringLiteral("【新增】明细、");
            if (m_updated > 0)
                m_logText += m_plan.billFlag == RecordKind::SystemSettings
                                 ? QStringLiteral("【修改】系统设置、编号设置、")
                                 : QStringLiteral("【修改】明细、");
        }
        if (m_logText.isEmpty())
            return;
        m_logText.chop(1);
        WriteOperationLog(m_statements.connection(), m_logText, code, recordKey, m_plan.billFlag);
    }

    SaveStatements m_statements;
    const SavePlan& m_plan;
    std::unique_ptr<SaveLearner> m_learner;
    QString m_rowColumns, m_rowKeyColumn, m_rowInsertColumns;
    QString m_logText;
    int m_deleted = 0;
    int m_inserted = 0;
    int m_updated = 0;
};

// Runs the plan in one transaction; the reply gets the key and code, also the code of a failed run.
void store(const SavePlan& plan, const SaveLearningHook& learn, SaveReply& reply) {
    auto connection = OpenDataConnection();
    db::Transaction transaction(*connection);
    SaveRun run(*connection, plan, learn);
    try {
        run.run();
    } catch (...) {
        reply.billCode = run.code;
        throw;
    }
    transaction.commit();
    reply.pkid = run.recordKey;
    reply.billCode = run.code;
}

} // namespace

SaveReply ExecuteSaveRequest(const SaveRequest& request, const SaveLearningHook& learn) {
    SaveReply reply;
    reply.billCode = request.value(QStringLiteral("m_billcodde")).toString();
    try {
        store(ReadSaveRequest(request), learn, reply);
    } catch (const SaveRefusal& refusal) {
        reply.msg = refusal.message;
    } catch (const db::DbError& e) {
        // A full disk or a file held by another program is said as such, in the reply and the log.
        const QString reason = e.reason();
        WriteErrorLog(0, -1, 0, QStringLiteral("B_10000"),
                      reason.isEmpty() ? ExceptionText(e) : reason + QStringLiteral("：") + ExceptionText(e));
        reply.msg = reason.isEmpty() ? SaveFailed : SaveFailed + reason + QStringLiteral("。");
    } catch (const std::exception& e) {
        WriteErrorLog(0, -1, 0, QStringLiteral("B_10000"), ExceptionText(e));
        reply.msg = SaveFailed;
    } catch (...) {
        WriteErrorLog(0, -1, 0, QStringLiteral("B_10000"), QStringLiteral("未知错误"));
        reply.msg = SaveFailed;
    }
    if (!reply.ok())
        reply.pkid = 0;
    return reply;
}
