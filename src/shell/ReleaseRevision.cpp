#include "shell/ReleaseRevision.h"

#include "ReleaseRevisionStamp.h"

QString ReleaseRevision() {
    const QString revision = QStringLiteral(KVX_RELEASE_REVISION);
    return revision.isEmpty() ? QStringLiteral("未知") : revision;
}
