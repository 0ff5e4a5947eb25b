/*
 * Chooses the cell editor of a settings value by the key of its row and moves the value between
 * cell and editor as text. createEditor makes the choice once; setEditorData and setModelData
 * recognise it by the editor's type and leave other editors to the base class.
 */
#include "admin/SysCfgValueDelegate.h"

#include "core/SystemSettings.h"
#include "platform/ui/NumberBox.h"
#include "platform/ui/NumberDelegate.h"

#include <cmath>

SysCfgValueDelegate::SysCfgValueDelegate(std::function<QString(const QModelIndex&)> keyOf, QObject* parent)
    : ui::TextDelegate(parent), m_keyOf(std::move(keyOf)) {}

QWidget* SysCfgValueDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const {
    const std::optional<SettingNumber> number = SystemSettingNumber(m_keyOf(index));
    if (!number)
        return ui::TextDelegate::createEditor(parent, option, index);
    // The temporary NumberDelegate lives just for this statement and only builds the box; loading
    // and storing its value is done by this class.
    auto* box =
        static_cast<ui::NumberBox*>(ui::NumberDelegate(number->places).createEditor(parent, option, index));
    box->setRange(number->lowest, number->highest);
    // A rate shows its places as far as they are significant: 0.13, not 0.130000.
    box->setDisplayFormat(number->places > 0 ? QStringLiteral("0.") + QString(number->places, u'#')
                                             : QStringLiteral("0"));
    return box;
}

void SysCfgValueDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* box = qobject_cast<ui::NumberBox*>(editor);
    if (!box)
        return ui::TextDelegate::setEditorData(editor, index);
    // A stored text that is no number is left as it is unless a number is typed: 保存 names it.
    bool ok = false;
    const double value = index.data(Qt::EditRole).toString().trimmed().toDouble(&ok);
    box->setExactValue(ok && std::isfinite(value) ? value : 0);
}

void SysCfgValueDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                       const QModelIndex& index) const {
    auto* box = qobject_cast<ui::NumberBox*>(editor);
    if (!box)
        return ui::TextDelegate::setModelData(editor, model, index);
    // Text still being typed must be taken into the box before keepsStoredValue and exactValue are
    // asked.
    box->interpretText();
    if (box->keepsStoredValue())
        return;
    const double value = box->exactValue();
    // Without decimals 30.0 is stored as "30"; otherwise up to 15 significant digits are kept
    // without trailing zeros, so 0.09 gives "0.09".
    model->setData(index, box->decimals() == 0 ? QString::number(std::llround(value))
                                               : QString::number(value, 'g', 15));
}
