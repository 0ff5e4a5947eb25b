/*
 * Moves a staff member between three forms: a table row, the StaffValues of the editor or the
 * stored member, and the request handed to the save engine. The column lists drive both the
 * reading in StaffValuesOf and the writing in BuildStaffSaveRequest, so the two handle the same
 * columns. RunStaffSave checks the last-administrator rule, executes the request and reads the row
 * back with LoadStaffRecord; DeleteStaffMember applies the same rule before deleting. Both answer
 * with a message, and an empty string means success. RightsBeyondOperator yields codes in the form
 * GrantRefusal takes.
 */
#include "masterdata/StaffSave.h"

#include "core/AppGlobals.h"
#include "core/ChangeSet.h"
#include "core/DataConnection.h"
#include "core/LoadQuery.h"
#include "core/Rights.h"
#include "core/SaveEngine.h"
#include "core/TableWriters.h"
#include "platform/db/Connection.h"
#include "platform/db/MemTable.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

const QString StaffTable = QStringLiteral("aa_staff");
const QString StaffKey = QStringLiteral("staffid");
const QString DateFormat = QStringLiteral("yyyy-MM-dd");
// Opening shared by the refusals about saving; the two refusals about deleting go without it.
const QString Blocked = QStringLiteral("操作被阻止！\r\n原因：");

bool isDate(const QString& column) {
    return StaffDateColumns().contains(column);
}

// "01" + function + operation as "员工目录【新增】".
QString rightName(const QString& code) {
    return RightFunctionName(code) + QStringLiteral("【") + RightOperationName(code) + QStringLiteral("】");
}

} // namespace

const QStringList& StaffValueColumns() {
    // tablecode is in the list so that it is read and compared, but the insert in
    // BuildStaffSaveRequest skips it as a column and passes it as m_billcodde. A text column
    // missing here is neither read nor saved.
    static const QStringList columns = {
        "name",      "namecode",     "tablecode", "phone",  "birthday",        "sex",       "place",
        "education", "professional", "school",    "job",    "department_name", "entrydate", "leavedate",
        "idcard",    "zip",          "adr",       "wxcode", "e_mail",          "qq",        "remark"};
    return columns;
}

const QStringList& StaffDateColumns() {
    // Each of these must also stand in StaffValueColumns: this list only decides how a value found
    // there is formatted and how an empty one is saved.
    static const QStringList columns = {"birthday", "entrydate", "leavedate"};
    return columns;
}

const QStringList& StaffFlagColumns() {
    static const QStringList columns = {"useflag", "loginflag", "zg_flag", "kj_flag",
                                        "sk_flag", "ywy_flag",  "gly_flag"};
    return columns;
}

StaffValues StaffValuesOf(const db::MemTable& row) {
    StaffValues v;
    // Without a current row the loops still insert an entry for each column, "" or false, so two
    // StaffValues can be compared column by column.
    const bool has = row.isActive() && row.currentRow() >= 0;
    for (const QString& column : StaffValueColumns()) {
        QString text;
        if (has && row.hasField(column) && !row.isNull(column))
            text = isDate(column) ? row.date(column).toString(DateFormat) : row.text(column);
        v.texts.insert(column, text);
    }
    for (const QString& column : StaffFlagColumns())
        v.flags.insert(column, has && row.hasField(column) && row.boolean(column));
    return v;
}

void LoadStaffRecord(db::MemTable& target, qint64 staffId) {
    LoadQuery(target, QueryMode::AllRows, "aa_staff a", STAFF_EDIT_COLUMNS, "staffid asc", 1,
              SqlText::equals(StaffKey, staffId));
}

// The two branches build different shapes: an insert fills parallel lists of columns and values,
// an update one object of column and new value. recordId 0 selects the insert, which never reads
// stored. The request fields after the branches are common to both.
SaveRequest BuildStaffSaveRequest(qint64 recordId, const StaffValues& boxes, const StaffValues& stored,
                                  const db::MemTable& rights, const QDateTime& now,
                                  const QString& operatorName) {
    const bool insert = recordId == 0;
    const QString number = boxes.text("tablecode");
    const QString stamp = now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    QStringList columns;
    QJsonArray values;
    QJsonObject set;
    QJsonArray check;
    if (insert) {
        for (const QString& column : StaffValueColumns()) {
            const QString text = boxes.texts.value(column);
            // An empty text or date is left out of the insert altogether instead of being sent as
            // "".
            if (column == QLatin1String("tablecode") || text.isEmpty())
                continue;
            columns << column;
            values << text;
        }
        for (const QString& column : StaffFlagColumns()) {
            columns << column;
            values << (boxes.flags.value(column) ? 1 : 0);
        }
        // Names and values are paired by position only, so these three must stay in the order of
        // the three values below.
        columns << QStringLiteral("startdate") << QStringLiteral("updatetime") << QStringLiteral("updateop");
        values << now.date().toString(DateFormat) << stamp << operatorName;
        check << CheckTerm(QStringLiteral("tablecode"), QStringLiteral("="), number);
    } else {
        for (const QString& column : StaffValueColumns()) {
            const QString text = boxes.texts.value(column);
            // A cleared date goes as null, while a cleared text goes as "". Example: birthday ""
            // gives null even if it was empty before, birthday "1990-05-01" equal to the stored
            // one is skipped, and school changed from "A" to "" is sent as "".
            if (isDate(column) && text.isEmpty())
                set.insert(column, QJsonValue::Null); // an empty date is always written
            else if (text != stored.texts.value(column))
                set.insert(column, text);
        }
        for (const QString& column : StaffFlagColumns())
            if (boxes.flags.value(column) != stored.flags.value(column))
                set.insert(column, boxes.flags.value(column) ? 1 : 0);
        // These two are set without a comparison, so the object is not empty even when nothing but
        // the rights changed.
        set.insert(QStringLiteral("updatetime"), stamp);
        set.insert(QStringLiteral("updateop"), operatorName);
        // An unchanged number would match the member's own stored row, so the number is checked
        // only when it changed. Example: stored "005" and box "006" give the term tablecode =
        // "006"; "005" in both gives staffid < 0, which no positive key meets.
        check << (number != stored.text("tablecode")
                      ? CheckTerm(QStringLiteral("tablecode"), QStringLiteral("="), number)
                      : CheckTerm(StaffKey, QStringLiteral("<"), 0));
    }
    SaveRequest request;
    AddSaveFlags(request, RecordClass::MasterData, RecordKind::Staff,
                 insert ? MasterRowWrite::Insert : MasterRowWrite::Update);
    AddTextPair(request, QStringLiteral("m_tbname"), StaffTable);
    AddTextPair(request, QStringLiteral("m_fldname"), insert ? columns.join(u',') : QString());
    request.insert(QStringLiteral("m_content"), insert ? QJsonValue(values) : QJsonValue(set));
    AddTextPair(request, QStringLiteral("m_pkname"), StaffKey);
    // JSON numbers are doubles here, which hold whole keys exactly up to 2^53.
    request.insert(QStringLiteral("m_pkid"), double(recordId));
    AddTextPair(request, QStringLiteral("m_billcodde"), number);
    AddTextPair(request, QStringLiteral("m_billid"), QStringLiteral("3"));
    AddTextPair(request, QStringLiteral("d_tbcnt"), QStringLiteral("1"));
    request.insert(QStringLiteral("m_checkfld"), check);
    // The rights travel in the same request as the staff row, so one ExecuteSaveRequest call
    // carries both.
    AppendDetailChangeSet(rights, request, 0, QStringLiteral("xt_authoritydetail"),
                          QStringLiteral("authoritydetailid"));
    return request;
}

QStringList RightsBeyondOperator(const db::MemTable& rights) {
    QStringList codes;
    if (!rights.isActive() || IsAdministrator())
        return codes;
    // A table without tablecode gives -1, and the loop condition then ends the loop before the
    // first row.
    const int field = rights.fieldIndex(QStringLiteral("tablecode"));
    for (int r = 0; field >= 0 && r < rights.rowCount(); ++r) {
        const QString code = rights.value(r, field).toString();
        // Just the inserted rows count, so an operator may save a member who already holds rights
        // the operator lacks, and may remove such rights.
        if (rights.rowStatus(r) == db::RowStatus::Inserted && !HasRight(code))
            codes << code;
    }
    return codes;
}

QString AdministratorFlagRefusal() {
    return Blocked + QStringLiteral("只有管理员可以更改管理员标志！");
}

QString GrantRefusal(const QStringList& codes) {
    QStringList names;
    for (const QString& code : codes)
        names << rightName(code);
    return Blocked + QStringLiteral("您不能授予自己没有的权限：") + names.join(QStringLiteral("、")) +
           QStringLiteral("！\r\n建议：请清除这些权限，或请管理员授予。");
}

QString LastAdministratorRefusal() {
    return Blocked + QStringLiteral("系统至少要保留一位可以登陆的在职管理员！\r\n"
                                    "建议：请先为其他员工勾选管理员标志和登陆标志。");
}

QString DeleteSelfRefusal() {
    return QStringLiteral("不能删除当前登陆的操作员！");
}

QString LastAdministratorDeleteRefusal() {
    return QStringLiteral("不能删除最后一位可以登陆的在职管理员！");
}

bool IsActiveAdministrator(const StaffValues& values) {
    // useflag counts the other way round from the other two: set, it makes the member inactive.
    // Example: gly_flag 1, loginflag 1, useflag 1 gives false.
    return values.flag("gly_flag") && values.flag("loginflag") && !values.flag("useflag");
}

bool OtherActiveAdministratorExists(qint64 staffId) {
    auto connection = OpenDataConnection();
    // coalesce makes a NULL useflag count as 0, just as StaffValuesOf reads NULL as false, so the
    // SQL and IsActiveAdministrator agree. The last condition leaves out the member about to be
    // changed or deleted.
    return connection
               ->scalar(QStringLiteral("select count(*) from aa_staff where gly_flag=1 and loginflag=1 and "
                                       "coalesce(useflag,0)=0 and staffid<>?"),
                        {staffId})
               .toLongLong() > 0;
}

// Asks the database and not the values loaded in the editor, so a change saved since that loading
// is taken into account.
bool StoredActiveAdministrator(qint64 staffId) {
    auto connection = OpenDataConnection();
    return connection
               ->scalar(QStringLiteral("select count(*) from aa_staff where gly_flag=1 and loginflag=1 and "
                                       "coalesce(useflag,0)=0 and staffid=?"),
                        {staffId})
               .toLongLong() > 0;
}

// boxes must be the values the request was built from, because the guard looks at them and not
// into the request. When the save is refused or fails, staffId and stored stay as they were.
QString RunStaffSave(const SaveRequest& request, const StaffValues& boxes, qint64& staffId,
                     db::MemTable& stored) {
    try {
        // Cheap tests come first: a new member, or one who remains an active administrator, costs
        // no query. The refusal needs all of it: the member is one in the database, would no
        // longer be one, and nobody else is.
        if (staffId != 0 && !IsActiveAdministrator(boxes) && StoredActiveAdministrator(staffId) &&
            !OtherActiveAdministratorExists(staffId))
            return LastAdministratorRefusal();
    } catch (const std::exception&) {
        return QStringLiteral("保存失败！");
    }
    const SaveReply reply = ExecuteSaveRequest(request);
    if (!reply.ok())
        return reply.msg;
    // Set before the reading back, so the caller has the new key even if that reading throws.
    staffId = reply.pkid;
    try {
        LoadStaffRecord(stored, staffId);
    } catch (const std::exception&) {
        // The member is saved; the merge only misses the row read back.
    }
    return {};
}

QString DeleteStaffMember(qint64 staffId) {
    // Compared before any query, so this refusal does not depend on the database.
    if (staffId == CurrentStaffId)
        return DeleteSelfRefusal();
    try {
        // A member who is not an active administrator passes after the first query; the second
        // runs only for one who is.
        if (StoredActiveAdministrator(staffId) && !OtherActiveAdministratorExists(staffId))
            return LastAdministratorDeleteRefusal();
    } catch (const std::exception&) {
        return QStringLiteral("删除失败！");
    }
    return DeleteTableRows(StaffTable, SqlText::equals(StaffKey, staffId));
}
