// The stand-in system utility's answer to how much memory the process may
// still take: the system's available memory, or less under an address-space
// limit (the limit less what the process maps); in a table of figures and
// in a child process run under a limit.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <limits>

#include "host/services/stand_in_system_util.h"

namespace {

using Space = StandInSystemUtil::AddressSpace;

TEST(StandInSystemUtil, AvailableMemoryIsTheSmallerOfTheSystemsAndTheRoomUnderTheLimit) {
    constexpr std::int64_t kGiB = 1ll << 30;
    constexpr std::uint64_t kUGiB = 1ull << 30;
    constexpr std::uint64_t kHuge = std::numeric_limits<std::uint64_t>::max() - 1;
    struct Case {
        const char* name;
        std::int64_t system;
        Space space;
        std::int64_t expected;
    };
    const Case cases[] = {
        {"no limit", 8 * kGiB, {}, 8 * kGiB},
        {"no limit, system unknown", 0, {}, 0},
        {"a limit with more room than the system has",
         8 * kGiB,
         {true, 64 * kUGiB, kUGiB},
         8 * kGiB},
        {"a limit with less room", 8 * kGiB, {true, 3 * kUGiB, kUGiB}, 2 * kGiB},
        {"a limit already mapped to the full", 8 * kGiB, {true, 2 * kUGiB, 2 * kUGiB}, 0},
        {"a limit below what is mapped", 8 * kGiB, {true, kUGiB, 2 * kUGiB}, 0},
        {"a limit, system unknown", 0, {true, 3 * kUGiB, kUGiB}, 2 * kGiB},
        {"a limit beyond the int64 range", 8 * kGiB, {true, kHuge, 0}, 8 * kGiB},
        {"a negative system figure", -5, {true, 3 * kUGiB, kUGiB}, 2 * kGiB},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StandInSystemUtil::availableWithin(c.system, c.space), c.expected) << c.name;
}

TEST(StandInSystemUtil, AChildUnderAnAddressSpaceLimitIsToldTheRoomLeftUnderIt) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' shadow memory does not live under an address-space limit";
#endif
    constexpr std::int64_t kRoom = 64ll << 20;
    const std::int64_t system = StandInSystemUtil::systemAvailableMemory();
    if (system <= 2 * kRoom) GTEST_SKIP() << "too little memory to tell the limit apart";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const Space before = StandInSystemUtil::processAddressSpace();
        rlimit bound{};
        if (getrlimit(RLIMIT_AS, &bound) != 0) _exit(3);
        if (before.limited || before.mapped == 0) _exit(4);  // a limit set outside, or no statm
        bound.rlim_cur = static_cast<rlim_t>(before.mapped + kRoom);
        if (setrlimit(RLIMIT_AS, &bound) != 0) _exit(3);
        StandInSystemUtil util;
        const std::int64_t available = util.availableMemory();
        // What the child maps may have moved a little since.
        _exit(available <= kRoom && available >= kRoom / 2 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 4) GTEST_SKIP() << "run under a limit already, or without statm";
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "1: the answer ignored the limit, 3: no limit could be set";
    // Without a limit the system's figure stands.
    StandInSystemUtil util;
    if (!StandInSystemUtil::processAddressSpace().limited) {
        EXPECT_GT(util.availableMemory(), 2 * kRoom);
    }
}

}  // namespace
