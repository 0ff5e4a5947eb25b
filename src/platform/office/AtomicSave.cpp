#include "platform/office/AtomicSave.h"

#include "platform/office/SheetLayout.h"
#include "platform/os/WholeFile.h"

#include <QFileDevice>

namespace office {

QString saveAtomically(const QString& path, const std::function<bool(QIODevice&)>& write) {
    const QString failure = os::writeWholeFile(
        path, [&write](QFileDevice& out) { return write(out) ? QString() : QStringLiteral("文件未写完"); });
    return failure.isEmpty() ? QString() : cannotWriteMessage(path, failure);
}

} // namespace office
