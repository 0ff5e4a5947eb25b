#pragma once

#include <QFrame>

class QLineEdit;
class QListWidget;
class QListWidgetItem;

// The pop-up of the login's operator box: the names of the operators who may log in (loginflag 1, active),
// read when it opens; a click or Enter on a name puts it into the box. It stands where the code-and-name
// picker goes.
class OperatorNamePopup : public QFrame {
    Q_OBJECT
public:
    explicit OperatorNamePopup(QWidget* parent = nullptr);

    // Reads the names, marks the box's current one and shows the pop-up below the box.
    void OpenBelow(QLineEdit* box);

    QListWidget* LV_Names;

signals:
    void namePicked(const QString& name);

private:
    void Pick(QListWidgetItem* item);
};
