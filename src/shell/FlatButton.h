#pragma once

class QToolButton;
class QWidget;

// A flat tool button with its object name and caption, as the windows' tool bars carry them.
QToolButton* NewFlatButton(QWidget* parent, const char* objectName, const char* caption);
