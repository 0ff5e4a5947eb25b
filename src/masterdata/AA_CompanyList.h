#pragma once

#include "shell/lists/MasterPagedList.h"

// The customer list "客户目录": the customers of aa_company with their category, page by page, filtered by
// state, category (with its sub-categories) and a search; added and changed in the customer editor,
// deleted unless a delivery note names them, batch-updated (category, region, price policy, stopped flag)
// and exported. A tab of the main window.
class TFrm_AA_CompanyList : public TMasterPagedList {
    Q_OBJECT
public:
    explicit TFrm_AA_CompanyList(QWidget* parent = nullptr);

    QAction* N20; // 更新客户类别
    QAction* N3;  // 更新客户区域
    QAction* N4;  // 更新使用价格
    QAction* N2;  // 更新客户标志

    void N20Click();
    void N3Click();
    void N4Click();
    void N2Click();

protected:
    void OpenEditor(int openMode) override;
    ListSource RowSource() const override;
    SqlCondition SearchCondition(int item, const QString& text) const override;
    SqlCondition TreeCondition(const NODEDATA& node) const override;
    std::function<void(db::MemTable&)> TreeLoader() const override;
    void BuildTree(const db::MemTable& rows) override;
    void BuildColumns(const db::MemTable& config) override;

private:
    // The batch dialog of a kind (-11 flag, -12 price policy, 8 region), then the update of the selection.
    void AskAndUpdate(int kind, const QString& column);
};

// The main window's "客户目录": the open tab, or a new one.
void ShowCustomerList();
