// Shows the goods list filled with sample goods, categories and customer prices in a fresh program folder,
// for a picture of the window:  kvx_goodslistshot [OUT.png]
// With OUT.png the loaded list is drawn into the file and the tool ends; without it the list stays on the
// screen until it is closed.

#include "appfolder/AppFolder.h"
#include "core/AppGlobals.h"
#include "core/MyAnonymousProcedure.h"
#include "core/PoolDefinitions.h"
#include "goods/AA_GoodsList.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionManager.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <cstdio>

namespace {

void fillSampleRows(db::Connection& data) {
    const QList<QVariantList> categories = {
        {1, -1, "五金", "01"}, {2, 1, "螺丝类", "0101"}, {3, -1, "电器", "02"}};
    for (const QVariantList& c : categories)
        data.execute(
            "insert into aa_goodstype(goodstypeid,parentid,name,tablecode,levelcode) values(?,?,?,?,?)",
            {c[0], c[1], c[2], c[3], c[3]});
    data.execute("insert into aa_company(companyid,tablecode,name,useflag,disc,useprice) values"
                 "(1,'KH01',?,0,1,0),(2,'KH02',?,0,1,0)",
                 {QStringLiteral("华东五金商行"), QStringLiteral("南方建材")});
    const QStringList names = {"不锈钢螺丝", "六角螺母", "平垫片", "膨胀管", "不锈钢合页", "铝合金拉手"};
    for (int i = 1; i <= 40; ++i) {
        data.execute(
            "insert into aa_goods(goodsid,tablecode,name,useflag,price,goodsmodal,goodstypeid,unit_name,"
            "brand_name) values(?,?,?,0,?,?,?,?,?)",
            {i, QStringLiteral("CP%1").arg(i, 4, 10, QLatin1Char('0')), names[i % names.size()], 2.5 * i,
             QStringLiteral("M%1*20").arg(i % 10 + 3), i % 3 + 1, QStringLiteral("盒"),
             QStringLiteral("金牛")});
        data.execute(
            "insert into aa_goodsprice(goodspriceid,goodsid,companyid,price) values(?,?,1,?),(?,?,2,?)",
            {i * 2, i, 2.2 * i, i * 2 + 1, i, 2.3 * i});
    }
}

// Runs the list's loads and their hand-backs to the end.
void settle() {
    for (int i = 0; i < 20; ++i) {
        WaitForWorkers();
        QApplication::processEvents();
    }
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTemporaryDir folder;
    const QString error = appfolder::layoutAppFolder(QStringLiteral(KVX_SOURCE_DIR), folder.path());
    if (!folder.isValid() || !error.isEmpty()) {
        std::fprintf(stderr, "cannot lay out a program folder: %s\n", qPrintable(error));
        return 1;
    }
    AppRoot = folder.path();
    DataPoolName = QStringLiteral("{SHOT}_Pool_Clt_DBName_") + VersionText();
    GridCfgPoolName = QStringLiteral("{SHOT}_Pool_Clt_GridCfg_") + VersionText();
    UpdateCfgPoolName = QStringLiteral("{SHOT}_Pool_Clt_UpdateCfg_") + VersionText();
    db::ConnectionManager pools;
    AddPoolDefinitions(pools);
    pools.setActive(true);
    ConnectionPool = &pools;
    CurrentRoleText = QStringLiteral("管理员权限");
    CurrentOperatorName = QStringLiteral("管理员");
    CurrentStaffId = 1;
    point_price = 2;
    {
        db::Connection data(folder.path() + QLatin1Char('/') + DataFileName());
        fillSampleRows(data);
    }
    int result = 0;
    {
        TFrm_AA_GoodsList list;
        list.setAttribute(Qt::WA_DeleteOnClose, false);
        list.resize(1300, 720);
        list.show();
        settle();
        list.TreeView1->expandAll();
        if (args.size() > 1)
            result = list.grab().save(args[1]) ? 0 : 1;
        else
            result = app.exec();
    }
    WaitForWorkers();
    ConnectionPool = nullptr;
    return result;
}
