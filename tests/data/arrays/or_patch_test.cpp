/*
 * Pins down how an index and a version share one unsigned number, index * 8 + version, so that 5
 * and 3 give 43. Flipping toggles the lowest bit, and dropping that bit gives both orientations
 * the same number, 21.
 */
#include "data/arrays/or_patch.h"

#include <gtest/gtest.h>

#include "support/host_fixture.h"

namespace {

using OrPatchTest = HostTest;

TEST_F(OrPatchTest, PacksIndexAndVersion) {
    const OrPatch p(5, 3);
    EXPECT_EQ(p.raw(), 43u);
    EXPECT_EQ(p.index(), 5u);
    EXPECT_EQ(p.version(), 3u);
    EXPECT_EQ(p.flipped().raw(), 42u);
    EXPECT_EQ(p.flipped().flipped(), p);
    EXPECT_EQ(p.unoriented(), 21u);
    EXPECT_EQ(OrPatch(42u).unoriented(), 21u);
    EXPECT_NE(OrPatch(5, 2), p);
    EXPECT_EQ(OrPatch(0xFFFFFFFFu).index(), 0x1FFFFFFFu);  // unsigned shift
    EXPECT_EQ(asserts().count(), 0u);
}

TEST_F(OrPatchTest, VersionAboveSevenIsReportedAndKeepsTheIndex) {
    const OrPatch p(5, 8);
    ASSERT_EQ(asserts().count(), 1u);
    const auto report = asserts().reports()[0];
    EXPECT_EQ(report.expression, "version <= 7");
    EXPECT_EQ(report.file, "orpatch");
    EXPECT_EQ(report.line, 32);
    EXPECT_EQ(p.index(), 5u);
    // 8 needs a fourth bit, which would fall on the lowest bit of the index; the version reads 0
    // instead.
    EXPECT_EQ(p.version(), 0u);
}

}  // namespace
