#pragma once

#include <QString>

// The date and short hash of the source revision this program was built from, which tells one release of the
// program from the next where the version stays the same; "未知" for a build made outside a checkout.
QString ReleaseRevision();
