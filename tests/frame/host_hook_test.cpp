/*
 * Covers the assertion function, the registry of cache resets and the bare counter helpers, each
 * of which depends on the installed host. An assertion is reported to the host's handler and
 * returns if there is one; otherwise the process exits with 255.
 */
#include <gtest/gtest.h>

#include "frame/host_hook.h"
#include "frame/module_seam.h"
#include "support/host_fixture.h"

TEST(NaxAssertDeathTest, WithoutHandlerTheProcessEndsWith255) {
    EXPECT_EXIT(naxAssert("x > 0", "somefile", 12), ::testing::ExitedWithCode(255), "");
}

TEST(NaxAssertDeathTest, HookWithoutHandlerAlsoEnds) {
    EXPECT_EXIT(
        {
            ScopedHost scoped;
            naxAssert("x > 0", "somefile", 12);
        },
        ::testing::ExitedWithCode(255), "");
}

class NaxAssertTest : public HostTest {};

TEST_F(NaxAssertTest, HandlerRecordsAndTheCallerGoesOn) {
    naxAssert("!bvwords_", "bitvector", 77);
    naxAssert("0", "lumcstring", 723);
    const auto reports = asserts().reports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].expression, "!bvwords_");
    EXPECT_EQ(reports[0].file, "bitvector");
    EXPECT_EQ(reports[0].line, 77);
    EXPECT_EQ(reports[1].line, 723);
}

TEST_F(NaxAssertTest, SwitchingTheHandlerOffMakesAssertionsFatal) {
    host().removeService("INaxAssertHandlerCB");
    EXPECT_EXIT(naxAssert("0", "f", 1), ::testing::ExitedWithCode(255), "");
}

namespace {
int resets = 0;
void countReset() {
    ++resets;
}
}  // namespace

TEST(ModuleSeam, ResetsRunOncePerRegistration) {
    // The counter is global and is zeroed here so that a repeated run of the test starts from the
    // same state.
    resets = 0;
    module_seam::registerReset(countReset);
    module_seam::registerReset(countReset);
    module_seam::resetCachedLookups();
    EXPECT_EQ(resets, 1);
}

// Without a hook the last release leaves -42 in the counter. With one, the increment goes through
// the host and the count runs 1, 2, 1, 0, with only the step to 0 returning true.
TEST(HookCounts, BareCountRules) {
    int count = 0;
    hookAddRef(&count);
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(hookRelease(&count));
    EXPECT_EQ(count, -42);
    ScopedHost scoped;
    count = 1;
    hookAddRef(&count);
    EXPECT_EQ(scoped.host().incrementCalls(), 1);
    EXPECT_FALSE(hookRelease(&count));
    EXPECT_TRUE(hookRelease(&count));
    EXPECT_EQ(count, 0);
}
