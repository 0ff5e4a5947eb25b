#include "shell/PickerEditors.h"

#include "shell/ProgramHooks.h"

const PickerEditor* FindPickerEditor(const QString& tableName) {
    const auto found = AppHooks.pickerEditors.constFind(tableName);
    return found == AppHooks.pickerEditors.constEnd() || !found.value() ? nullptr : &found.value();
}
