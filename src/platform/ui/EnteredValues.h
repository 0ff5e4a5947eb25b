#pragma once

#include <QList>
#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace ui {

// What the input controls under a window hold (the text of a line, memo, spin or date box, the text of a
// combo box, the state of a check box or radio button, the cells of an editable grid), kept at one moment
// so that a later look tells whether anything was typed or chosen since. Controls made after the keeping
// are not looked at.
class EnteredValues {
public:
    // Keeps what the controls under root hold now.
    void keep(QWidget* root);
    // Keeps again what the controls under part (one of root's, filled by a load of its own) hold now; the
    // other kept values stay.
    void keepPart(QWidget* part);
    // Whether a kept control holds something else now.
    bool changed() const;

private:
    void add(QWidget* root);

    QList<std::pair<QPointer<QWidget>, QVariant>> m_kept;
};

} // namespace ui
