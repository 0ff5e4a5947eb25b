#include "platform/os/RuntimeLibrary.h"

#include <dlfcn.h>

namespace os {

bool OpenRuntimeLibrary(RuntimeLibrary& library, const char* file, const QString& kind,
                        std::initializer_list<LibraryFunction> functions) {
    library.loaded = false;
    void* handle = ::dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        library.error = QStringLiteral("无法加载%1 %2：%3")
                            .arg(kind, QString::fromLocal8Bit(file), QString::fromLocal8Bit(::dlerror()));
        return false;
    }
    for (const LibraryFunction& function : functions) {
        void* address = ::dlsym(handle, function.name());
        if (!address) {
            library.error = QStringLiteral("%1 %2 缺少函数").arg(kind, QString::fromLocal8Bit(file));
            return false;
        }
        function.set(address);
    }
    library.error.clear();
    library.loaded = true;
    return true;
}

} // namespace os
