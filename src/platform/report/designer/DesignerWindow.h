#pragma once

#include "platform/report/PreparedReport.h"
#include "platform/report/designer/DesignDocument.h"
#include "platform/report/designer/ExpressionCheck.h"
#include "platform/ui/UnsavedWork.h"

#include <QDialog>

class QActionGroup;
class QComboBox;
class QLabel;
class QMenu;
class QMenuBar;
class QTabBar;
class QStatusBar;
class QToolBar;

namespace report::designer {

class DataTree;
class DesignCanvas;
class DesignView;
class PropertyPanel;

// The report designer: the page on its canvas with rulers, the data sets beside it, the properties of the
// selection, and the commands to insert, arrange, undo, preview and save. Saving writes the file the
// template was opened from; closing with unsaved changes asks "是否保存修改？".
class DesignerWindow : public QDialog, public ui::UnsavedWork {
    Q_OBJECT
public:
    DesignerWindow(const QList<const DataSet*>& dataSets, const FunctionRegistry& functions,
                   QWidget* parent = nullptr);

    // Opens the template file; "" on success, else the reason. loadNotes() then lists what was dropped or
    // moved while reading.
    QString open(const QString& path);
    const QStringList& loadNotes() const { return m_loadNotes; }

    DesignDocument& document() { return m_doc; }
    DesignCanvas* canvas() const { return m_canvas; }
    DesignView* view() const { return m_view; }
    PropertyPanel* propertyPanel() const { return m_panel; }
    DataTree* dataTree() const { return m_tree; }
    const ExpressionScope& expressionScope() const { return m_scope; }
    // The command of this caption ("保存", "撤销", "文本", "主数据", "左对齐", ...), or null.
    QAction* action(const QString& caption) const;

    // Saves; on failure the reason is shown. True when the file was written.
    bool save();
    // True once the template was saved in this window.
    bool wasSaved() const { return m_saved; }
    // The template laid out over the data sets, as the preview shows it.
    PreparedReport preparePreview() const;
    void preview();
    // Opens the page set-up for the current page, and applies what it gives as one undo step.
    void pageSetup();
    void applyPageSetup(const PageProperties& page);

    // Unsaved changes ask "是否保存修改？": 是 saves (and stays when the save fails), 否 lets them go,
    // 取消 keeps the designer open. Closing and the end of the program both ask here.
    bool hasUnsavedWork() const override { return m_doc.isModified(); }
    bool confirmDiscard() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildActions();
    void buildMenus();
    void buildToolBar();
    void buildZoomBox(QStatusBar* bar);
    QAction* addAction(const QString& caption, const QKeySequence& key, const std::function<void()>& run);
    void insertBandAction(QMenu* menu, BandType type);
    void updateTitle();
    void updateActions();
    void updatePages();
    void refreshScope();

    void copy();
    void cut();
    void paste();
    void remove();
    void selectAll();
    void arrange(int arrangement);
    void removeBand();

    DesignDocument m_doc;
    ExpressionScope m_scope;
    QStringList m_loadNotes;
    bool m_saved = false;
    bool m_shownOnce = false;
    int m_pasteCount = 0;

    DesignCanvas* m_canvas;
    DesignView* m_view;
    PropertyPanel* m_panel;
    DataTree* m_tree;
    QTabBar* m_pages;
    QToolBar* m_toolBar;
    QMenuBar* m_menuBar;
    QComboBox* m_zoomBox = nullptr;
    QLabel* m_status;
    QActionGroup* m_insertGroup;
    QHash<QString, QAction*> m_actions;
    QList<QAction*> m_selectionActions; // need a selected object
    QList<QAction*> m_arrangeActions;   // need two
};

} // namespace report::designer
