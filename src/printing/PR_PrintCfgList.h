#pragma once

#include "shell/GridDialog.h"

#include <QList>
#include <memory>

class QPushButton;
class QTreeWidget;

// The print-style manager "打印配置": the three kinds of print style in a tree, the styles of the chosen
// kind in the grid (default styles first), and the buttons that design, add, retitle, import, export,
// restore, delete and preview them.
class TFrm_PR_PrintCfgList : public GridDialog {
    Q_OBJECT
public:
    explicit TFrm_PR_PrintCfgList(QWidget* owner = nullptr);

    QTreeWidget* TreeView1;
    QWidget* Panel1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QPushButton* BitBtn8;
    QPushButton* BitBtn10;
    QPushButton* BitBtn4;
    QPushButton* BitBtn9;
    QPushButton* BitBtn7;
    QPushButton* BitBtn5;
    QPushButton* BitBtn3;

    int StyleType = 0; // the selected tree node: pr_printcfg.flag of the listed styles

    void TreeView1Click();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn8Click();
    void BitBtn10Click();
    void BitBtn4Click();
    void BitBtn9Click();
    void BitBtn7Click();
    void BitBtn5Click();

    // The steps the workers hand to the UI thread.
    void SetWaitVisible(bool show, const QString& text, int noRefocus);
    void ShowLoadedStyles(const std::shared_ptr<db::MemTable>& loaded);
    void RemoveDeletedStyle(int printcfgid);

    // One selected style for the delete: its row in the view (from 0), key and template file.
    struct SelectedStyle {
        int viewRow = 0;
        int printcfgid = 0;
        QString printFile;
    };
    QList<SelectedStyle> SelectedStyles() const;

protected:
    void StartLoad() override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FitColumns();
    bool Allowed(const char* rightCode) const;
    // The focused style's template, or "" after telling why not (`emptyText` for a style without a file).
    QString FocusedTemplate(const QString& emptyText) const;
    void OpenEditor(int editMode, const QString& importFile);
    void ShowStyleTemplate(int designFlag, const QString& emptyText);
    void StartDeletePrintStyles();
};

// Opens the manager modally (the main window's command "打印配置").
void ShowPrintStyleManager(QWidget* owner);
