#include "platform/office/AtomicSave.h"

#include "platform/office/SheetLayout.h"

#include <QSaveFile>

namespace office {

QString saveAtomically(const QString& path, const std::function<bool(QIODevice&)>& write) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return cannotWriteMessage(path);
    if (!write(file)) {
        file.cancelWriting();
        return cannotWriteMessage(path);
    }
    return file.commit() ? QString() : cannotWriteMessage(path);
}

} // namespace office
