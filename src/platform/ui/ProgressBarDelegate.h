#pragma once

#include "platform/ui/DisplayOnlyDelegate.h"

namespace ui {

// Editor kind 9: a value from 0 to 100 drawn as a progress bar; not edited in place.
class ProgressBarDelegate : public DisplayOnlyDelegate {
    Q_OBJECT
public:
    using DisplayOnlyDelegate::DisplayOnlyDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

} // namespace ui
