#pragma once

#include "platform/ui/DisplayOnlyDelegate.h"

namespace ui {

// Editor kind 1: a picture (image bytes, pixmap or image) fitted into the cell; not edited in place.
class ImageDelegate : public DisplayOnlyDelegate {
    Q_OBJECT
public:
    using DisplayOnlyDelegate::DisplayOnlyDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

} // namespace ui
