/*
 * Checks the processor count, the shared empty string and the module's critical section, which are
 * ready without any set-up call.
 */
#include "runtime/module_values.h"

#include <gtest/gtest.h>

#include <thread>

#include "frame/lum_cstring.h"

TEST(ModuleValues, SetUpAtLoad) {
    EXPECT_GE(lumProcessorCount(), 1);
    const unsigned hardware = std::thread::hardware_concurrency();
    // The standard library may return 0 when the count is unknown.
    if (hardware > 0) {
        EXPECT_EQ(lumProcessorCount(), static_cast<int>(hardware));
    }
    EXPECT_TRUE(lumEmptyCString().isEmpty());
    EXPECT_FALSE(lumEmptyCString().isOwned());
    std::lock_guard lock(lumModuleCriticalSection());
    std::lock_guard again(lumModuleCriticalSection());  // recursive
}
