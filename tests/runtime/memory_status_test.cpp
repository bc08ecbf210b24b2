#include "runtime/memory_status.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "host/services/stand_in_mem_checker.h"
#include "support/host_fixture.h"

namespace {

using MemoryStatusTest = HostTest;

TEST_F(MemoryStatusTest, SystemFiguresWithoutAChecker) {
    std::uint64_t freePhysical = 0, totalPhysical = 0, freeSwap = 0, totalSwap = 0;
    ASSERT_EQ(lumMemoryStatus(&freePhysical, &totalPhysical, &freeSwap, &totalSwap, 1024), 0);
    MachineMemory machine;
    ASSERT_TRUE(lumMachineMemory(&machine));
    EXPECT_EQ(totalPhysical, machine.totalPhysical / 1024);
    EXPECT_GT(totalPhysical, 0u);
    EXPECT_LE(freePhysical, totalPhysical);
    EXPECT_LE(freeSwap, totalSwap);
    // No cap at 2 GB on a 64-bit build: in bytes the figures stop at
    // 0xFFFFFFFF only. The total shows it; the free figure changes from one
    // reading to the next while other processes run, so it is only bounded.
    ASSERT_EQ(lumMemoryStatus(&freePhysical, &totalPhysical, &freeSwap, &totalSwap, 1), 0);
    EXPECT_EQ(totalPhysical, std::min<std::uint64_t>(machine.totalPhysical, 0xFFFFFFFFull));
    EXPECT_LE(freePhysical, std::min<std::uint64_t>(machine.totalPhysical, 0xFFFFFFFFull));

    std::uint64_t resident = 0;
    EXPECT_TRUE(lumProcessWorkingSet(&resident, 1024));
    EXPECT_GT(resident, 0u);
    EXPECT_GT(lumProcessMemoryUsed(1024), 0);
}

TEST_F(MemoryStatusTest, ActiveCheckerFiguresWin) {
    std::uint64_t freePhysical = 0, totalPhysical = 0, freeSwap = 0, totalSwap = 0;
    EXPECT_EQ(lumMemChecker(), nullptr);

    auto* checker = new StandInMemChecker;
    checker->setFigures({10 << 20, 40 << 20, 1 << 20, 2 << 20, 5 << 20});
    host().addService(IMemChecker::kInterfaceName, checker);
    EXPECT_EQ(lumMemChecker(), checker);  // looked up again while missing

    ASSERT_EQ(lumMemoryStatus(&freePhysical, &totalPhysical, &freeSwap, &totalSwap, 1024), 0);
    EXPECT_EQ(freePhysical, 10240u);
    EXPECT_EQ(totalPhysical, 40960u);
    EXPECT_EQ(freeSwap, 1024u);
    EXPECT_EQ(totalSwap, 2048u);
    EXPECT_EQ(lumProcessMemoryUsed(1024), 5120);
    EXPECT_EQ(lumFreeMemory(1024), 10240u);
    EXPECT_EQ(lumFreeMemoryWithSwap(1024, 0.5), 10240u + 512u);

    checker->setFailing(true);
    EXPECT_EQ(lumMemoryStatus(&freePhysical, &totalPhysical, &freeSwap, &totalSwap, 1024), -1);
    EXPECT_EQ(lumFreeMemory(1024), ~std::uint64_t{0});

    // An inactive checker is passed by.
    checker->setActive(false);
    EXPECT_EQ(lumMemoryStatus(&freePhysical, &totalPhysical, &freeSwap, &totalSwap, 1024), 0);
    EXPECT_NE(totalPhysical, 40960u);
}

TEST_F(MemoryStatusTest, BudgetsAreFractionsOfTheMachine) {
    MachineMemory machine;
    ASSERT_TRUE(lumMachineMemory(&machine));
    EXPECT_EQ(lumVirtualBudget(),
              static_cast<std::int64_t>(0.9 * static_cast<double>(machine.totalPhysical)));
    EXPECT_GT(lumAvailableVirtual(1024), 0u);
    // Two readings of a live machine: other processes may take or give back
    // memory between them, so they are compared with room for that.
    const std::uint64_t slack = std::uint64_t{1} << 30;
    EXPECT_GE(lumUsableMemory(1.0, 1) + slack, lumUsableMemory(0.0, 1));
}

}  // namespace
