// The verification of a chosen backup on any bytes: the first byte picks a ".zip" archive or a bare
// ".bak" data copy, the rest is the file.
#include "../FuzzInput.h"
#include "admin/RestoreVerify.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const bool bare = data[0] & 1;
    const QString chosen = writeFuzzFile(bare ? "chosen.bak" : "chosen.zip", data + 1, size - 1);
    RestoreLimits limits;
    limits.maxDataBytes = 64 << 20;
    limits.maxTotalBytes = 128 << 20;
    const VerifiedBackup verified =
        VerifyBackupFile(chosen, fuzzFolder() + QStringLiteral("/staging"), limits);
    if (!verified.message.isEmpty() && !verified.entries.isEmpty())
        abort();
    return 0;
}
