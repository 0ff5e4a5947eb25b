#pragma once

#include "platform/ui/MessageBox.h"

#include <QString>

// The information box: title "提示", one OK button.
void ShowInfo(const QString& text = {});

// The message boxes stand centred over the window they belong to: the modal dialog on top, else the active
// window.

// The Yes/No question: title "询问", question icon. True for Yes.
bool AskYesNo(const QString& text);

// The Yes/No question before a step that is hard to undo: in front of every other window, with "否" its
// default button, so that Enter answers No.
bool AskYesNoInFront(const QString& text);

// The Yes/No question before a step that throws away typed work or deletes (closing unsaved work, delete,
// void, a template over typed rows): "否" is its default button, so that Enter answers No.
bool AskYesNoDefaultNo(const QString& text);

// The information box with OK and Cancel: title "提示". True for OK.
bool AskOkCancel(const QString& text);
// The same before a step that overwrites data (a restore): "取消" is its default button.
bool AskOkCancelDefaultCancel(const QString& text);

// The question with Yes, No and Cancel: title "询问", question icon.
ui::MessageAnswer AskYesNoCancel(const QString& text);
