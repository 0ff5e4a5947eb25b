#include "shell/PickerEditors.h"

#include <QHash>

namespace {

QHash<QString, PickerEditor>& editors() {
    static QHash<QString, PickerEditor> registered;
    return registered;
}

} // namespace

void RegisterPickerEditor(const QString& tableName, PickerEditor editor) {
    if (editor)
        editors().insert(tableName, std::move(editor));
    else
        editors().remove(tableName);
}

const PickerEditor* FindPickerEditor(const QString& tableName) {
    const auto found = editors().constFind(tableName);
    return found == editors().constEnd() ? nullptr : &found.value();
}
