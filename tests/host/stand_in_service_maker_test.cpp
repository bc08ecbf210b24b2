/*
 * Checks services the host makes on demand: a registered maker is called at each look-up, while a
 * fixed object under the same name takes precedence. The tests compare the pointers handed out,
 * the number of objects made and their reference counts.
 */
#include <gtest/gtest.h>

#include "frame/iptr.h"
#include "host/recording_progress.h"
#include "host/stand_in_host.h"
#include "support/host_fixture.h"

namespace {

using ServiceMakerTest = HostTest;

TEST_F(ServiceMakerTest, EveryLookUpGetsANewObjectWithCountZero) {
    int made = 0;
    // The maker holds a reference to the local counter, so it must not be called once this test
    // has ended; removing the service below takes it out of the host.
    ASSERT_TRUE(host().addServiceMaker(INaxProgress::kInterfaceName, [&made] {
        ++made;
        return static_cast<INaxUnknown*>(new RecordingProgress);
    }));
    EXPECT_TRUE(host().hasService(INaxProgress::kInterfaceName));
    // These are raw pointers that each carry a reference, so the test must release both itself.
    INaxProgress* a = fetchWithReference<INaxProgress>();
    INaxProgress* b = fetchWithReference<INaxProgress>();
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(made, 2);
    EXPECT_EQ(static_cast<INaxUnknown*>(a)->refCount(), 1);  // the caller's reference only
    static_cast<INaxUnknown*>(a)->release();
    static_cast<INaxUnknown*>(b)->release();

    // A maker whose object does not answer the name gives nothing.
    ASSERT_TRUE(host().addServiceMaker(
        "INaxSomethingElse", [] { return static_cast<INaxUnknown*>(new RecordingProgress); }));
    const LumCString other = LumCString::borrowed("INaxSomethingElse");
    void* out = nullptr;
    EXPECT_EQ(host().lookUp(&other, &out), 0);
    EXPECT_EQ(out, nullptr);

    host().removeService(INaxProgress::kInterfaceName);
    EXPECT_FALSE(host().hasService(INaxProgress::kInterfaceName));
    EXPECT_EQ(fetchWithReference<INaxProgress>(), nullptr);
    // An empty maker is refused when it is registered, not at the first look-up.
    EXPECT_FALSE(host().addServiceMaker("INaxEmpty", nullptr));
}

TEST_F(ServiceMakerTest, AFixedServiceOfTheSameNameWins) {
    auto* fixed = new RecordingProgress;
    ASSERT_TRUE(host().addService(INaxProgress::kInterfaceName, fixed));
    // Registering a maker beside the fixed service succeeds; precedence is settled at look-up.
    ASSERT_TRUE(host().addServiceMaker(INaxProgress::kInterfaceName, [] {
        return static_cast<INaxUnknown*>(new RecordingProgress);
    }));
    // A default-constructed SPtr fetches the service itself. Two equal pointers, both the fixed
    // object, show that the maker's objects were not used.
    SPtr<INaxProgress> first;
    SPtr<INaxProgress> second;
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(first.get(), static_cast<INaxProgress*>(fixed));
}

}  // namespace
