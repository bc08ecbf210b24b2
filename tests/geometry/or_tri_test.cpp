/*
 * Checks a handle that packs a triangle index and one of six edge versions into 32 bits, the moves
 * between versions, and the use of one handle as an operation on another. The first test needs
 * only the values; the second uses a host fixture that records assertion reports, because invalid
 * versions are reported there. The closing part shows the intended use of apply, carrying old
 * handles over to renumbered triangles.
 */
#include "geometry/or_tri.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "support/host_fixture.h"

namespace {

TEST(OrTriTest, LayoutAndEdgeAlgebra) {
    OrTri t(11);
    // 11 is 1 * 8 + 3: the low three bits hold the version and the rest the triangle.
    EXPECT_EQ(t.triangle(), 1u);
    EXPECT_EQ(t.version(), 3u);
    EXPECT_EQ(t.enext().value, 9u);
    EXPECT_EQ(t.sym().value, 10u);
    EXPECT_EQ(t.enext2().value, 13u);
    EXPECT_EQ(OrTri(5, 4).value, 44u);
    OrTri c(44);
    c.clear();
    EXPECT_EQ(c.value, 0u);
    EXPECT_EQ(c.set(0xFFFFFFF9u).triangle(), 0x1FFFFFFFu);

    // Even versions cycle 0, 2, 4 and odd ones 1, 5, 3; sym flips the lowest bit and so changes
    // cycle.
    const uint32_t nextEdge[6] = {2, 5, 4, 1, 0, 3};
    for (uint32_t v = 0; v < 6; ++v) {
        OrTri h(1234, v);
        EXPECT_EQ(h.enext().version(), nextEdge[v]);
        EXPECT_EQ(h.enext().enext().enext(), h);
        EXPECT_EQ(h.sym().sym(), h);
        EXPECT_EQ(h.enext2(), h.enext().enext());
        EXPECT_EQ(h.enext().triangle(), 1234u);
        // Both orientations walk the same edges in opposite directions.
        EXPECT_EQ(h.sym().enext2().sym(), h.enext());
    }
    // Three bits can also hold 6 and 7, which name no edge; both moves fall back to version 0.
    for (uint32_t v : {6u, 7u}) {
        EXPECT_EQ(OrTri(3, v).enext(), OrTri(3, 0));
        EXPECT_EQ(OrTri(3, v).enext2(), OrTri(3, 0));
    }

    std::ostringstream out;
    out << OrTri(11) << OrTri(0x1FFFFFFFu << 3 | 5);
    EXPECT_EQ(out.str(), "(1, 3) (536870911, 5) ");
}

class OrTriApplyTest : public HostTest {};

TEST_F(OrTriApplyTest, ApplyCodesAndRenumbering) {
    const OrTri b(11);
    // Codes 0, 2 and 4 give b, its enext and its enext2; the odd codes give the sym of each: 11,
    // 9, 13 and 10, 8, 12.
    const uint32_t expected[6] = {11, 10, 9, 8, 13, 12};
    for (uint32_t code = 0; code < 6; ++code) {
        // The triangle bits of the operation handle are ignored.
        EXPECT_EQ(OrTri(77, code).apply(b).value, expected[code]) << code;
    }
    EXPECT_EQ(asserts().count(), 0u);
    // Versions 6 and 7 return b unchanged and add one report each, hence the count of two below.
    EXPECT_EQ(OrTri(6).apply(b), b);
    EXPECT_EQ(OrTri(15).apply(b), b);
    auto reports = asserts().reports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].expression, "0");
    EXPECT_EQ(reports[0].file, "ortri");
    EXPECT_EQ(reports[0].line, 48);

    // Renumbering: old triangle t becomes new triangle newIndex[t], and
    // every old handle keeps its edge and orientation.
    const uint32_t newIndex[3] = {2, 0, 1};
    // Indexed by old triangle number; version 0 in each entry keeps edges unrotated.
    std::vector<OrTri> renumbered;
    for (uint32_t t = 0; t < 3; ++t)
        renumbered.emplace_back(newIndex[t], 0);
    for (uint32_t t = 0; t < 3; ++t)
        for (uint32_t v = 0; v < 6; ++v) {
            OrTri old(t, v);
            EXPECT_EQ(old.apply(renumbered[old.triangle()]), OrTri(newIndex[t], v));
        }
    // A map whose version-0 handle is itself a rotated version composes.
    OrTri rotated(4, 2);
    EXPECT_EQ(OrTri(0, 2).apply(rotated), rotated.enext());
    EXPECT_EQ(OrTri(0, 1).apply(rotated), rotated.sym());
}

}  // namespace
