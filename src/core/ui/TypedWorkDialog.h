#pragma once

#include "platform/ui/EnteredValues.h"
#include "platform/ui/UnsavedWork.h"

#include <QDialog>

// A dialog in which the operator types work that only its save keeps. Every way it is left without saving
// (Esc, its cancel button, its close box, the end of the program) asks DiscardQuestion first when something
// was typed or chosen since the dialog last showed what is stored (KeepEnteredValues), "否" the default; a
// save that closes the dialog accepts it and asks nothing.
class TypedWorkDialog : public QDialog, public ui::UnsavedWork {
    Q_OBJECT
public:
    using QDialog::QDialog;

    bool hasUnsavedWork() const override;
    bool confirmDiscard() override;
    // Asks before it goes.
    void reject() override;

protected:
    // Called once the boxes show what is stored (after the load, after a save that keeps the dialog open):
    // from then on a change is typed work.
    void KeepEnteredValues() { m_entered.keep(this); }
    // The same for the controls under part, filled by a load of their own after the dialog was shown.
    void KeepEnteredValues(QWidget* part) { m_entered.keepPart(part); }
    // The question before the typed work goes.
    virtual QString DiscardQuestion() const { return QStringLiteral("当前数据尚未保存，是否确定放弃？"); }

private:
    ui::EnteredValues m_entered;
};
