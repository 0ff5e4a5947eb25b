// Opens the report designer on a template file with the columns of the delivery-note print data sets, for
// looking at the designer outside the program:  kvx_designtemplate FILE.fr3 [OBJECT-TO-SELECT]

#include "platform/report/TableDataSource.h"
#include "platform/report/designer/DesignerWindow.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2)
        return 2;
    report::TableDataSource header({QStringLiteral("单据编号"), QStringLiteral("客户名称"),
                                    QStringLiteral("送货日期"), QStringLiteral("送货地址"),
                                    QStringLiteral("联系电话"), QStringLiteral("备注")});
    report::TableDataSource details({QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("规格"),
                                     QStringLiteral("单位"), QStringLiteral("数量"), QStringLiteral("单价"),
                                     QStringLiteral("金额"), QStringLiteral("类别")});
    report::DataSet headerSet(QStringLiteral("frxDBDataset1"), &header);
    report::DataSet detailSet(QStringLiteral("frxDBDataset2"), &details);
    report::FunctionRegistry functions;
    functions.add(QStringLiteral("function AmtToCN(dAmt: Double): String;"), QStringLiteral("金额"),
                  QStringLiteral("金额的中文大写"));
    functions.add(QStringLiteral("function NumToCN(sTmp: String): String;"), QStringLiteral("金额"),
                  QStringLiteral("数字的中文写法"));
    report::designer::DesignerWindow window({&headerSet, &detailSet}, functions);
    if (!window.open(args[1]).isEmpty())
        return 1;
    if (args.size() > 2)
        if (report::ReportObject* o = window.document().reportTemplate().findObject(args[2]))
            window.document().setSelection({o});
    window.setGeometry(window.screen()->availableGeometry());
    window.show();
    return app.exec();
}
