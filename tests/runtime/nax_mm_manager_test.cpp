/*
 * Checks that the memory manager lookup asks the host once and keeps that answer, even an empty
 * one, until the cache is reset.
 */
#include "runtime/nax_mm_manager.h"

#include <gtest/gtest.h>

#include "frame/module_seam.h"
#include "runtime/fake_heap.h"
#include "support/host_fixture.h"

namespace {

using ManagerTest = HostTest;

TEST_F(ManagerTest, LookedUpOnceByItsShortName) {
    EXPECT_EQ(NaxMM::manager(), nullptr);
    auto* manager = new FakeMemoryManager;
    host().addService("INaxMManager", manager);
    EXPECT_EQ(NaxMM::manager(), nullptr);  // the first answer stays

    // Without this reset the null answer from above would still be returned.
    module_seam::resetCachedLookups();
    EXPECT_EQ(NaxMM::manager(), manager);
    host().removeService("INaxMManager");
    EXPECT_EQ(NaxMM::manager(), manager);  // the module holds its own reference
    EXPECT_EQ(manager->refCount(), 1);
}

}  // namespace
