#pragma once

#include <QString>

// The information box: title "提示", one OK button.
void ShowInfo(const QString& text = {});
