#pragma once

#include "platform/ui/TextDelegate.h"

#include <functional>

// The editor of the value column of 系统设置: a number box of the setting's places and range for a row whose
// key holds a number (SystemSettingNumber), which writes the number back as the settings read it ("30",
// "0.09"); a line of text for the other rows.
class SysCfgValueDelegate : public ui::TextDelegate {
    Q_OBJECT
public:
    // keyOf gives the key (cfgkey) of a cell's row.
    SysCfgValueDelegate(std::function<QString(const QModelIndex&)> keyOf, QObject* parent);
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    std::function<QString(const QModelIndex&)> m_keyOf;
};
