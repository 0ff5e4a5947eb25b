#include "platform/report/designer/ExpressionEditor.h"

#include "platform/report/designer/PropertyEditors.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <map>

namespace report::designer {

namespace {

constexpr int InsertRole = Qt::UserRole;
constexpr int HelpRole = Qt::UserRole + 1;

QTreeWidgetItem* entry(QTreeWidgetItem* parent, const QString& caption, const QString& insert,
                       const QString& help) {
    auto* item = new QTreeWidgetItem(parent, {caption});
    item->setData(0, InsertRole, insert);
    item->setData(0, HelpRole, help);
    item->setToolTip(0, help);
    return item;
}

} // namespace

ExpressionEditor::ExpressionEditor(const ExpressionScope& scope, const QString& expression, QWidget* parent)
    : QDialog(parent), m_scope(scope), m_edit(new QPlainTextEdit(this)), m_tree(new QTreeWidget(this)),
      m_help(new QLabel(this)), m_problem(new QLabel(this)) {
    setWindowTitle(QStringLiteral("表达式编辑器"));
    resize(760, 520);
    m_edit->setPlainText(expression);
    m_edit->setTabChangesFocus(true);
    m_tree->setHeaderHidden(true);
    m_help->setWordWrap(true);
    m_help->setMinimumHeight(44);
    m_help->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_problem->setWordWrap(true);
    m_problem->setStyleSheet(QStringLiteral("color: #b00020;"));
    buildCatalogue();
    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { showHelp(item); });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        const QString insert = item->data(0, InsertRole).toString();
        if (!insert.isEmpty())
            insertText(insert);
    });
    connect(m_edit, &QPlainTextEdit::textChanged, m_problem, &QLabel::clear);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(m_tree);
    auto* right = new QWidget(split);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(new QLabel(QStringLiteral("表达式（双击左侧的项目插入）："), right));
    rightLayout->addWidget(m_edit, 1);
    rightLayout->addWidget(m_problem);
    rightLayout->addWidget(m_help);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    split->setSizes({280, 460});
    QDialogButtonBox* buttons = newOkCancelButtons(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split, 1);
    layout->addWidget(buttons);
    m_edit->setFocus();
}

void ExpressionEditor::buildCatalogue() {
    auto* data = new QTreeWidgetItem(m_tree, {QStringLiteral("数据集")});
    for (const DataSet* d : m_scope.dataSets) {
        auto* set = new QTreeWidgetItem(data, {d->userName()});
        for (const QString& field : d->templateFieldNames())
            entry(set, field, QStringLiteral("%1.\"%2\"").arg(d->userName(), field),
                  QStringLiteral("数据集 %1 的字段“%2”").arg(d->userName(), field));
    }
    auto* variables = new QTreeWidgetItem(m_tree, {QStringLiteral("变量")});
    for (const NamedHelp& v : reportVariables())
        entry(variables, QLatin1String(v.name), QLatin1String(v.insert), QString::fromUtf8(v.description));
    auto* functions = new QTreeWidgetItem(m_tree, {QStringLiteral("函数")});
    if (m_scope.functions) {
        std::map<QString, QTreeWidgetItem*> categories;
        for (const FunctionInfo& f : m_scope.functions->functions()) {
            const QString category = f.category.isEmpty() ? QStringLiteral("其他") : f.category;
            QTreeWidgetItem*& node = categories[category];
            if (!node)
                node = new QTreeWidgetItem(functions, {category});
            entry(node, f.name, f.name + QStringLiteral("()"),
                  f.declaration + QLatin1Char('\n') + f.description);
        }
    }
    auto* builtins = new QTreeWidgetItem(functions, {QStringLiteral("内置")});
    for (const NamedHelp& f : builtinFunctions())
        entry(builtins, QLatin1String(f.name), QString::fromUtf8(f.insert),
              QString::fromUtf8(f.insert) + QLatin1Char('\n') + QString::fromUtf8(f.description));
    m_tree->expandToDepth(0);
}

void ExpressionEditor::showHelp(QTreeWidgetItem* item) {
    m_help->setText(item ? item->data(0, HelpRole).toString() : QString());
}

QString ExpressionEditor::expression() const {
    return m_edit->toPlainText().trimmed();
}

void ExpressionEditor::setExpression(const QString& text) {
    m_edit->setPlainText(text);
}

void ExpressionEditor::insertText(const QString& text) {
    m_edit->insertPlainText(text);
    m_edit->setFocus();
}

QString ExpressionEditor::problemText() const {
    return m_problem->text();
}

void ExpressionEditor::accept() {
    const QString text = m_edit->toPlainText();
    const ExpressionProblem problem = checkExpression(text, m_scope);
    if (problem.isNone()) {
        QDialog::accept();
        return;
    }
    m_problem->setText(problem.text());
    QTextCursor cursor = m_edit->textCursor();
    cursor.setPosition(std::clamp(problem.position, 0, int(text.size())));
    m_edit->setTextCursor(cursor);
    m_edit->setFocus();
}

} // namespace report::designer
