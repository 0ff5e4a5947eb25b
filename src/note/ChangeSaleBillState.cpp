/*
 * Voids, unvoids or deletes one stored note inside a single transaction. ChangeSaleBillState reads
 * the number, checks the state the action needs and, for an unvoid, that the number is still free;
 * only then does changeState write, followed by the log row and the commit. Refusals are thrown as
 * Refused, so they leave the block before the commit and become the returned text.
 */
#include "note/ChangeSaleBillState.h"

#include "core/AppGlobals.h"
#include "core/DataConnection.h"
#include "core/ErrorLog.h"
#include "core/OperationLog.h"
#include "core/SaveEngine.h"
#include "platform/db/Connection.h"

#include <QDateTime>

namespace {

// A guard that refused the action: the transaction rolls back, nothing is logged.
struct Refused {
    QString message;
};

// A voided note's number may have been given to another note since; unvoiding it would make two active
// notes of one number.
void refuseNumberInUse(db::Connection& c, qint64 saleId, const QString& billCode) {
    // Example: note 5 is voided with number N, and note 9 in normal state now has N too. Unvoiding
    // 5 finds N here and is refused; if 9 were voided as well, it would pass.
    const QString other =
        c.scalar(
             QStringLiteral("select billcode from ss_sale where billcode=? and billstate<>? and saleid<>? "
                            "limit 1"),
             {billCode, int(NoteState::Voided), saleId})
            .toString();
    if (!other.isEmpty())
        throw Refused{DuplicateCodeText(RecordKind::DeliveryNote) +
                      QStringLiteral("（单据编号：%1）").arg(other)};
}

void changeState(db::Connection& c, NoteAction action, qint64 saleId) {
    switch (action) {
    case NoteAction::Void:
        c.execute(QStringLiteral("update ss_sale set billstate=?,zf_name=?,zfdate=? where saleid=?"),
                  {int(NoteState::Voided), CurrentOperatorName,
                   QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), saleId});
        break;
    case NoteAction::Unvoid:
        // Clears the name and time that voiding wrote, so an unvoided note no longer carries them.
        c.execute(QStringLiteral("update ss_sale set billstate=?,zf_name='',zfdate=null where saleid=?"),
                  {int(NoteState::Normal), saleId});
        break;
    case NoteAction::Delete:
        // The detail rows go first, so that none is left pointing to a note already deleted.
        c.execute(QStringLiteral("delete from ss_saledetail where saleid=?"), {saleId});
        c.execute(QStringLiteral("delete from ss_sale where saleid=?"), {saleId});
        break;
    }
}

} // namespace

QString ChangeSaleBillState(int billKind, NoteAction action, qint64 saleId) {
    try {
        db::PooledConnection c = OpenDataConnection();
        db::Transaction transaction(*c);
        // Read before the change, since a delete removes the row and the log entry still needs the
        // number.
        const QString billCode =
            c->scalar(QStringLiteral("select billcode from ss_sale where saleid=?"), {saleId}).toString();
        const int found =
            c->scalar(QStringLiteral("select count(*) as iCnt from ss_sale where billstate=? and "
                                     "saleid=?"),
                      {int(RequiredState(action)), saleId})
                .toInt();
        // A saleId that no longer exists also counts 0, so it gets the same refusal as a note in
        // the wrong state.
        if (found == 0)
            throw Refused{ActionStateText(action)};
        if (action == NoteAction::Unvoid)
            refuseNumberInUse(*c, saleId, billCode);
        changeState(*c, action, saleId);
        // Written on the transaction's own connection before the commit, so the change and its log
        // row are kept or rolled back together.
        WriteOperationLog(*c, ActionLogText(action), billCode, saleId, RecordKind(billKind));
        transaction.commit();
        return {};
    } catch (const Refused& refused) {
        // Refused is not a std::exception; without this handler a refusal would end in the last
        // one and be logged as an unknown error.
        return refused.message;
    } catch (const std::exception& e) {
        // The transaction has already been unwound here, so this entry is not part of what is
        // rolled back.
        WriteErrorLog(0, -1, 0, QStringLiteral("B_10001"), ExceptionText(e));
    } catch (...) {
        WriteErrorLog(0, -1, 0, QStringLiteral("B_10001"), QStringLiteral("未知错误"));
    }
    return ActionFailureText(action);
}
