#pragma once

#include "platform/report/designer/ExpressionCheck.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace report::designer {

// Edits one expression: the fields of the data sets, the report variables and the functions (the program's
// with their category and description, and the built-in ones) are listed and go into the text with a double
// click. The expression is checked before it is accepted; a fault is shown with its place and the cursor
// goes there.
class ExpressionEditor : public QDialog {
    Q_OBJECT
public:
    ExpressionEditor(const ExpressionScope& scope, const QString& expression, QWidget* parent = nullptr);

    QString expression() const;
    void setExpression(const QString& text);
    // Puts text in at the cursor.
    void insertText(const QString& text);

    QTreeWidget* catalogue() const { return m_tree; }
    QString problemText() const;

    void accept() override;

private:
    void buildCatalogue();
    void showHelp(QTreeWidgetItem* item);

    ExpressionScope m_scope;
    QPlainTextEdit* m_edit;
    QTreeWidget* m_tree;
    QLabel* m_help;
    QLabel* m_problem;
};

} // namespace report::designer
