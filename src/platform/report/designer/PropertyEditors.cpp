#include "platform/report/designer/PropertyEditors.h"

#include "platform/report/designer/ExpressionEditor.h"
#include "platform/ui/MessageBox.h"

#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>

namespace report::designer {

// --- ColorButton ---

ColorButton::ColorButton(bool allowNone, QWidget* parent) : QToolButton(parent) {
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setMinimumWidth(90);
    connect(this, &QToolButton::clicked, this, &ColorButton::pick);
    if (allowNone) {
        auto* menu = new QMenu(this);
        connect(menu->addAction(QStringLiteral("选择颜色…")), &QAction::triggered, this, &ColorButton::pick);
        connect(menu->addAction(QStringLiteral("无颜色")), &QAction::triggered, this, [this] {
            setColor({});
            emit colorPicked({});
        });
        setMenu(menu);
        setPopupMode(QToolButton::MenuButtonPopup);
    }
    showColor();
}

void ColorButton::setColor(const QColor& color) {
    m_color = color;
    showColor();
}

void ColorButton::pick() {
    const QColor chosen =
        QColorDialog::getColor(m_color.isValid() ? m_color : Qt::white, this, QStringLiteral("选择颜色"));
    if (!chosen.isValid())
        return;
    setColor(chosen);
    emit colorPicked(chosen);
}

void ColorButton::showColor() {
    QPixmap swatch(16, 16);
    swatch.fill(m_color.isValid() ? m_color : Qt::transparent);
    QPainter p(&swatch);
    p.setPen(Qt::gray);
    p.drawRect(0, 0, 15, 15);
    if (!m_color.isValid())
        p.drawLine(0, 15, 15, 0);
    setIcon(swatch);
    setText(m_color.isValid() ? m_color.name() : QStringLiteral("无"));
}

// --- ExpressionField ---

ExpressionField::ExpressionField(const ExpressionScope& scope, bool bracketed, QWidget* parent)
    : QWidget(parent), m_scope(scope), m_bracketed(bracketed), m_edit(new QLineEdit(this)) {
    auto* button = new QToolButton(this);
    button->setText(QStringLiteral("…"));
    button->setToolTip(QStringLiteral("表达式编辑器"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_edit, 1);
    layout->addWidget(button);
    connect(m_edit, &QLineEdit::editingFinished, this, &ExpressionField::finishTyping);
    connect(button, &QToolButton::clicked, this, &ExpressionField::openEditor);
}

void ExpressionField::finishTyping() {
    if (!m_edit->isModified())
        return;
    m_edit->setModified(false);
    // A bracketed field holds plain text unless its whole text is in brackets.
    const QString typed = m_edit->text().trimmed();
    const bool isExpression =
        !m_bracketed || (typed.startsWith(QLatin1Char('[')) && typed.endsWith(QLatin1Char(']')));
    const ExpressionProblem problem = isExpression && !expression().isEmpty()
                                          ? checkExpression(expression(), m_scope)
                                          : ExpressionProblem{};
    if (!problem.isNone()) {
        m_edit->setText(m_accepted);
        ui::showMessage({ui::MessageKind::Warning, QStringLiteral("提示"), problem.text()}, this);
        return;
    }
    m_accepted = m_edit->text();
    emit edited(m_accepted);
}

QString ExpressionField::text() const {
    return m_edit->text();
}

void ExpressionField::setText(const QString& text) {
    m_edit->setText(text);
    m_edit->setModified(false);
    m_accepted = text;
}

QString ExpressionField::expression() const {
    const QString t = m_edit->text().trimmed();
    if (m_bracketed && t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']')))
        return t.mid(1, t.size() - 2);
    return t;
}

void ExpressionField::openEditor() {
    ExpressionEditor editor(m_scope, expression(), this);
    if (editor.exec() != QDialog::Accepted)
        return;
    const QString text = m_bracketed ? QStringLiteral("[%1]").arg(editor.expression()) : editor.expression();
    setText(text);
    emit edited(text);
}

// --- length boxes ---

QDoubleSpinBox* newLengthBox(const QString& suffix, double min, double max, QWidget* parent) {
    auto* box = new QDoubleSpinBox(parent);
    box->setDecimals(1);
    box->setRange(min, max);
    box->setSingleStep(0.5);
    box->setSuffix(suffix);
    box->setKeyboardTracking(false);
    box->setAccelerated(true);
    return box;
}

QDialogButtonBox* newOkCancelButtons(QDialog* dialog) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

} // namespace report::designer
