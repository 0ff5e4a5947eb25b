#pragma once

#include "platform/ui/PopupDelegate.h"

#include <QPointer>

namespace ui {

// A box whose text comes from a pop-up panel (a picker): not typed into, with a drop-down button. The
// button or the Down key opens the panel under the box; the box carries the key of what it shows (tag).
// One panel may serve several boxes: each opening takes it over for that box. A clearable box empties its
// text and tag on a double click.
class PopupEdit : public PopupLineEdit {
    Q_OBJECT
public:
    explicit PopupEdit(QWidget* parent = nullptr);

    // The drop-down button shows only while the box has a panel to open.
    void setPopupPanel(QWidget* panel);
    QWidget* popupPanel() const { return m_panel; }

    qint64 tag() const { return m_tag; }
    void setTag(qint64 tag);

    // Tells the host (initPopup) and shows the panel under the box with the focus in it.
    void dropDown();
    // Hides the panel when it is open for this box.
    void closeUp();
    bool isDroppedDown() const;

    // Whether a double click empties the box (text "" and tag 0).
    void setClearOnDoubleClick(bool on) { m_clearOnDoubleClick = on; }
    bool clearsOnDoubleClick() const { return m_clearOnDoubleClick; }
    // Empties the text and the tag.
    void clearValue();

signals:
    // The panel is about to open for this box; the host prepares it.
    void initPopup();
    // A double click emptied the box.
    void cleared();
    // The key the box carries has changed.
    void tagChanged(qint64 tag);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QPointer<QWidget> m_panel;
    qint64 m_tag = 0;
    bool m_clearOnDoubleClick = false;
};

} // namespace ui
