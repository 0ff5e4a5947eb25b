#pragma once

#include <QMainWindow>

// The main window: tabs of child windows in its central area.
class TFrm_Main : public QMainWindow {
    Q_OBJECT
public:
    explicit TFrm_Main(QWidget* parent = nullptr);
};
