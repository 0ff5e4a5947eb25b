#include "note/ChangeSaleBillState.h"

#include "core/AppGlobals.h"
#include "core/DataConnection.h"
#include "core/ErrorLog.h"
#include "core/OperationLog.h"
#include "platform/db/Connection.h"

#include <QDateTime>

namespace {

// A guard that found the note in another state: the transaction rolls back, nothing is logged.
struct StateRefused {};

void changeState(db::Connection& c, NoteAction action, qint64 saleId) {
    switch (action) {
    case NoteAction::Void:
        c.execute(QStringLiteral("update ss_sale set billstate=?,zf_name=?,zfdate=? where saleid=?"),
                  {int(NoteState::Voided), CurrentOperatorName,
                   QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), saleId});
        break;
    case NoteAction::Unvoid:
        c.execute(QStringLiteral("update ss_sale set billstate=?,zf_name='',zfdate=null where saleid=?"),
                  {int(NoteState::Normal), saleId});
        break;
    case NoteAction::Delete:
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
        const QString billCode =
            c->scalar(QStringLiteral("select billcode from ss_sale where saleid=?"), {saleId}).toString();
        const int found =
            c->scalar(QStringLiteral("select count(*) as iCnt from ss_sale where billstate=? and "
                                     "saleid=?"),
                      {int(RequiredState(action)), saleId})
                .toInt();
        if (found == 0)
            throw StateRefused{};
        changeState(*c, action, saleId);
        WriteOperationLog(*c, ActionLogText(action), billCode, saleId, RecordKind(billKind));
        transaction.commit();
        return {};
    } catch (const StateRefused&) {
        return ActionStateText(action);
    } catch (const std::exception& e) {
        WriteErrorLog(0, -1, 0, QStringLiteral("B_10001"), ExceptionText(e));
    } catch (...) {
        WriteErrorLog(0, -1, 0, QStringLiteral("B_10001"), QStringLiteral("未知错误"));
    }
    return ActionFailureText(action);
}
