#pragma once

#include "MasterDataFixture.h"
#include "masterdata/AA_StaffEdit1.h"
#include "platform/ui/GridView.h"
#include "support/InsertRow.h"

namespace kvxtest {

// The program folder's staff (the administrator, key 1) with further members and their rights; the
// operator is the administrator unless a test logs in another.
class StaffTest : public MasterDataTest {
protected:
    // A member with its key; loginflag 1, the other flags 0 unless given.
    void addStaff(qint64 id, const QString& code, const QString& name, const QVariantMap& more = {}) {
        insertRow(data(), QStringLiteral("aa_staff"),
                  {{"staffid", id},
                   {"tablecode", code},
                   {"name", name},
                   {"useflag", 0},
                   {"loginflag", 1},
                   {"gly_flag", 0}},
                  more);
        data().execute("update xt_tablekey set maxkey=max(maxkey,?) where tablename='aa_staff'", {id});
    }
    void addRight(qint64 staffId, const QString& code) {
        const qint64 id =
            scalar("select coalesce(max(authoritydetailid),0)+1 from xt_authoritydetail").toLongLong();
        data().execute("insert into xt_authoritydetail(authoritydetailid,staffid,tablecode) values(?,?,?)",
                       {id, staffId, code});
        data().execute("insert into xt_tablekey(tablename,maxkey) values('xt_authoritydetail',?) "
                       "on conflict(tablename) do update set maxkey=max(maxkey,excluded.maxkey)",
                       {id});
    }
    QStringList rightsOf(qint64 staffId) {
        const QString joined = scalar("select group_concat(tablecode,'-') from (select tablecode from "
                                      "xt_authoritydetail where staffid=? order by tablecode)",
                                      {staffId})
                                   .toString();
        return joined.isEmpty() ? QStringList() : joined.split('-');
    }
    qint64 staffCount() { return scalar("select count(*) from aa_staff").toLongLong(); }
    QVariant staffValue(qint64 id, const char* column) {
        return scalar(QStringLiteral("select %1 from aa_staff where staffid=?").arg(column), {id});
    }
    // An operator who is no administrator, with the codes.
    static void logInAs(int staffId, const QString& name, const QStringList& codes) {
        CurrentStaffId = staffId;
        CurrentOperatorName = name;
        CurrentRoleText = QStringLiteral("其他权限");
        CurrentRightCodes = codes.join('-');
    }
};

} // namespace kvxtest
