/*
 * Opens the C maths library at run time through os::OpenRuntimeLibrary and checks both outcomes. A
 * table pairs each symbol name with a function pointer in a struct derived from
 * os::RuntimeLibrary; the call fills those pointers and sets loaded, or returns false with the
 * reason in error.
 */
#include "platform/os/RuntimeLibrary.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The leading :: takes each type from the global function, because the member of the same name
// hides it inside the struct.
struct MathApi : os::RuntimeLibrary {
    decltype(&::cos) cos = nullptr;
    decltype(&::sqrt) sqrt = nullptr;
};

TEST(RuntimeLibrary, ResolvesEveryFunctionOfAnInstalledLibrary) {
    MathApi api;
    ASSERT_TRUE(os::OpenRuntimeLibrary(api, "libm.so.6", QStringLiteral("数学库"),
                                       {{"cos", api.cos}, {"sqrt", api.sqrt}}));
    EXPECT_TRUE(api.loaded);
    EXPECT_TRUE(api.error.isEmpty());
    EXPECT_EQ(api.cos(0.0), 1.0);
    EXPECT_EQ(api.sqrt(16.0), 4.0);
}

TEST(RuntimeLibrary, AMissingLibraryOrFunctionLeavesItUnloadedWithTheReason) {
    MathApi missingLibrary;
    EXPECT_FALSE(os::OpenRuntimeLibrary(missingLibrary, "libkvx-absent.so.1", QStringLiteral("数学库"),
                                        {{"cos", missingLibrary.cos}}));
    EXPECT_FALSE(missingLibrary.loaded);
    EXPECT_TRUE(missingLibrary.error.startsWith(QStringLiteral("无法加载数学库 libkvx-absent.so.1：")))
        << missingLibrary.error.toStdString();

    // cos does exist in this library, so one absent name in the table is enough to leave the whole
    // library unloaded.
    MathApi missingFunction;
    EXPECT_FALSE(
        os::OpenRuntimeLibrary(missingFunction, "libm.so.6", QStringLiteral("数学库"),
                               {{"cos", missingFunction.cos}, {"kvx_absent", missingFunction.sqrt}}));
    EXPECT_FALSE(missingFunction.loaded);
    EXPECT_EQ(missingFunction.error, QStringLiteral("数学库 libm.so.6 缺少函数"));
}

} // namespace
