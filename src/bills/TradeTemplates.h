#pragma once

#include <QList>
#include <QString>

class TFrm_SS_SaleInfo1;

// The industry templates of the note editor's "选择行业模板": each sets the amount mode and the formulas of
// the row computation (the business settings, for every operator) and the current operator's columns of
// the rows grid "单据查询明细1", in one transaction.
struct TradeTemplate {
    struct Setting {
        int accountSetId; // the xt_accountset row
        QString value;
    };
    struct Column {
        const char* field;
        QString caption; // "": the default caption and position
    };
    const char* action; // the object name of its entry in PopSelTradeFlag
    const char* caption;
    int calcMode;
    int number;
    QList<Setting> settings; // written after calcflag, in this order
    QList<Column> columns;   // shown, positioned 0, 1, 2 ... unless the caption is nullptr
};

// The ten templates in menu order.
const QList<TradeTemplate>& TradeTemplates();

// Writes the template for the operator: "" on success, else "操作失败！" with nothing changed (the error
// is logged "A_10002"). Runs on a worker.
QString ApplyTradeTemplate(const TradeTemplate& trade, qint64 staffId);

// Connects the template entries of the editor's PopSelTradeFlag: each asks "是否确定选择【…】默认模板？" and
// on Yes applies its template, then reloads the settings and the rows grid (rows not saved yet stay and are
// computed again with the new formulas); "更多行业可自定义模板..." opens the rows grid's column
// configuration.
void ConnectTradeTemplates(TFrm_SS_SaleInfo1& editor);
