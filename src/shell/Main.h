#pragma once

#include <QMainWindow>

class OperatorSession;

// The main window: tabs of child windows in its central area.
class TFrm_Main : public QMainWindow {
    Q_OBJECT
public:
    explicit TFrm_Main(QWidget* parent = nullptr);

    // Change of operator and idle lock.
    OperatorSession* Operators;
};
