// The direction table: the octahedron's order, the first refinement, level
// 5 (count, unit length, order, no duplicates, coverage of the sphere),
// refused levels and outputs, and creation by interface name.

#include "modifiers/octaplex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "data/points/typed_p_arrays.h"
#include "support/module_fixture.h"

namespace {

// Drives the direction table builder through arrays that the tests own: build() fills the array it
// is given, output() then answers that same array, and the checks read the directions back from
// it. The sizes expected at levels 1, 2, 3 and 5 all equal 4^level + 2, that is 6, 18, 66 and
// 1026. An object takes one successful build, so a test that needs two tables uses two objects.
class OctaplexTest : public PagedTest {};

// Point numbers start at 1 and run through size(), while the returned vector starts at 0, so point
// i lands at index i - 1.
std::vector<NaxVector> directionsOf(const RealPArray& array) {
    std::vector<NaxVector> out;
    for (int i = 1; i <= array.size(); ++i)
        out.push_back(array.point(i));
    return out;
}

TEST_F(OctaplexTest, LevelOneAndTwo) {
    FloatPArray axes;
    Octaplex one;
    ASSERT_TRUE(one.build(1, &axes));
    EXPECT_EQ(one.output(), &axes);
    // Ascending by z, then y, then x; the comparison is exact and depends on this order.
    const std::vector<NaxVector> expected = {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0},
                                             {1, 0, 0},  {0, 1, 0},  {0, 0, 1}};
    EXPECT_EQ(directionsOf(axes), expected);

    FloatPArray eighteen;
    Octaplex two;
    ASSERT_TRUE(two.build(2, &eighteen));
    ASSERT_EQ(eighteen.size(), 18);
    const float h = 1.0f / std::sqrt(2.0f);
    int midpoints = 0;
    for (const NaxVector& d : directionsOf(eighteen)) {
        // An axis direction has two zero coordinates and an edge midpoint has one, so 18
        // directions split into 6 and 12. A direction with no zero fails the check in the else
        // branch.
        const int zeros = (d.x == 0) + (d.y == 0) + (d.z == 0);
        if (zeros == 1) {
            ++midpoints;
            for (double c : {d.x, d.y, d.z})
                EXPECT_TRUE(c == 0 || std::fabs(c) == h) << d;
        } else {
            EXPECT_EQ(zeros, 2) << d;
        }
    }
    EXPECT_EQ(midpoints, 12);
    // (0.70710677, 0, 0.70710677) is among them, as a float.
    float p[3];
    // Point 16 follows from the order: one point at z = -1, four at -h, eight at 0, then at z = h
    // the points (0, -h), (-h, 0) and (h, 0) in x and y are numbers 14, 15 and 16.
    eighteen.getFloats(16, p);
    EXPECT_EQ(p[0], 0.70710677f);
    EXPECT_EQ(p[2], 0.70710677f);
}

TEST_F(OctaplexTest, LevelFive) {
    FloatPArray table;
    Octaplex octaplex;
    ASSERT_TRUE(octaplex.build(5, &table));
    ASSERT_EQ(table.size(), 1026);
    std::vector<NaxVector> d = directionsOf(table);
    for (size_t i = 0; i < d.size(); ++i) {
        // The tolerance leaves room for coordinates rounded to float.
        EXPECT_NEAR(d[i].length(), 1.0, 3e-7);
        if (i > 0) {
            const NaxVector& a = d[i - 1];
            const NaxVector& b = d[i];
            const bool ordered =
                a.z < b.z || (a.z == b.z && (a.y < b.y || (a.y == b.y && a.x < b.x)));
            EXPECT_TRUE(ordered) << a << " " << b;  // strictly: no duplicates
        }
    }
    // Every direction lies within 0.1 rad of one of the table.
    std::mt19937_64 engine(81);
    std::normal_distribution<double> gauss;
    double worst = 0.0;
    for (int k = 0; k < 5000; ++k) {
        // Three independent normal deviates, normalised, give directions spread evenly over the
        // sphere.
        const NaxVector u = NaxVector(gauss(engine), gauss(engine), gauss(engine)).normalized();
        double best = -1.0;
        for (const NaxVector& t : d)
            best = std::max(best, dotProduct(u, t));
        // Rounding can push the dot product just above 1, where acos gives NaN; std::max would
        // then keep the old worst and hide it.
        worst = std::max(worst, std::acos(std::min(best, 1.0)));
    }
    EXPECT_LT(worst, 0.1);
}

TEST_F(OctaplexTest, RefusedBuilds) {
    FloatPArray table;
    // A marker point: a refused build must leave it alone, and the accepted build replaces it,
    // giving 6 points and not 7.
    table.append(NaxVector(7, 7, 7));
    Octaplex octaplex;
    EXPECT_FALSE(octaplex.build(1, nullptr));
    EXPECT_FALSE(octaplex.build(0, &table));
    EXPECT_FALSE(octaplex.build(-3, &table));
    EXPECT_FALSE(octaplex.build(15, &table));
    EXPECT_EQ(octaplex.output(), nullptr);
    EXPECT_EQ(table.size(), 1);  // nothing taken, nothing written
    ASSERT_TRUE(octaplex.build(1, &table));
    EXPECT_EQ(table.size(), 6);
    FloatPArray second;
    // The arguments are valid here; the refusal comes from the object already holding a table,
    // which stays its output.
    EXPECT_FALSE(octaplex.build(1, &second));
    EXPECT_EQ(octaplex.output(), &table);
    EXPECT_EQ(second.size(), 0);
}

TEST_F(OctaplexTest, CreatedByInterfaceName) {
    attachModuleComponent(host());
    IPtr<IOctaplex> octaplex = host().createModuleObject<IOctaplex>();
    ASSERT_TRUE(octaplex);
    EXPECT_STREQ(octaplex.unknown()->className(), "Octaplex");
    FloatPArray table;
    EXPECT_TRUE(octaplex->build(3, &table));
    EXPECT_EQ(table.size(), 66);
}

}  // namespace
