#pragma once

#include <QProxyStyle>

class QAction;

namespace ui {

// The look of a menu of large items: each item shows its icon at 32 pixels, its caption in bold and, on a
// second line, its description (setMenuItemDescription). Separators and keys stay the menu's own.
class LargeMenuStyle : public QProxyStyle {
    Q_OBJECT
public:
    LargeMenuStyle();

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
};

// The second line of an item of a large menu.
void setMenuItemDescription(QAction* action, const QString& description);
QString menuItemDescription(const QAction* action);

} // namespace ui
