#pragma once

#include <QString>
#include <functional>

class QWidget;
namespace ui {
class GridView;
}

// What a picker's "新增" hands to the editor of its table. The editor opens in add mode, modally, owned by
// the picker frame, with the search text as the proposed name; it appends each record it saves to the
// table behind targetView, so the new record is listed in the picker at once and can be picked.
struct PickerAddRequest {
    QWidget* owner = nullptr;
    ui::GridView* targetView = nullptr;
    QString proposedName;
    QString tableName;
    // Code lists only (the dictionary-entry editor): the name and key columns and the list's captions.
    QString nameField;
    QString idField;
    QString shortCaption;
    QString longCaption;
};

// Opens the editor for the request and returns when it is closed.
using PickerEditor = std::function<void(const PickerAddRequest&)>;

// The editor of the table among the program's hooks (AppHooks.pickerEditors), or null. UI thread only.
const PickerEditor* FindPickerEditor(const QString& tableName);
