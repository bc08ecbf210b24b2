// The reload sampler over a host point set: the box and its cells, the
// resolution's clamping (also of a stored record), the record round trip,
// marking and sampling (one point per cell, the target spread, a second
// sample adding nothing), points outside a stored box, and a set whose
// points all sit at one position.

#include "modifiers/complex0d_reload_sampler.h"

#include <gtest/gtest.h>

#include "shape_set_test.h"

#include <vector>

namespace {

class ReloadSamplerTest : public ShapeSetTest {};

// A 10 x 10 x 1 grid of points in [0, 9]^2, z = 0.
NormalShape gridShape() {
    NormalShape shape;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            shape.xyz.insert(shape.xyz.end(), {double(x), double(y), 0.0});
            shape.normals.insert(shape.normals.end(), {0.0, 0.0, 1.0});
        }
    return shape;
}

TEST_F(ReloadSamplerTest, ResolutionsAndTheRecord) {
    Complex0D_ReloadSampler sampler(setOf(gridShape()));
    sampler.fitBox();
    EXPECT_NEAR(sampler.boxSize(), 9.0 * (1 + 2e-5), 1e-12);
    const std::pair<int, int> cases[] = {{0, 1}, {-3, 1}, {1, 1}, {3, 3}, {5000, 1024}};
    for (const auto& [given, expected] : cases) {
        SCOPED_TRACE(given);
        sampler.setResolution(given);
        EXPECT_EQ(sampler.resolution(), expected);
        EXPECT_EQ(sampler.cellCount()[0], expected);
        EXPECT_EQ(sampler.cellCount()[2], 1);  // the flat axis keeps one cell
        // A stored record with the same resolution gives the same grid.
        ReloadBox box;
        sampler.getBoxAndResolution(box);
        EXPECT_EQ(box.resolution, expected);
        Complex0D_ReloadSampler again(set_.get());
        again.setBoxAndResolution(box);
        EXPECT_EQ(again.cellCount()[0], sampler.cellCount()[0]);
        EXPECT_EQ(again.cellCount()[1], sampler.cellCount()[1]);
        EXPECT_DOUBLE_EQ(again.cellSize(), sampler.cellSize());
    }
    // Stored resolutions are clamped like new ones.
    ReloadBox box;
    sampler.getBoxAndResolution(box);
    for (const auto& [stored, expected] :
         {std::pair{0, 1}, std::pair{-5, 1}, std::pair{1 << 30, 1024}}) {
        box.resolution = stored;
        Complex0D_ReloadSampler stale(set_.get());
        stale.setBoxAndResolution(box);
        EXPECT_EQ(stale.resolution(), expected);
    }
}

TEST_F(ReloadSamplerTest, MarksAndSamples) {
    Complex0D_ReloadSampler sampler(setOf(gridShape()));
    sampler.fitBox();
    sampler.setResolution(3);  // cells of about 3 x 3 points
    EXPECT_EQ(sampler.markOccupiedCells(), 9);
    EXPECT_EQ(sampler.isCellOccupied(NaxVector(4.5, 4.5, 0.0)), 1);
    EXPECT_EQ(sampler.isCellOccupied(NaxVector(40.0, 4.5, 0.0)), 0);
    EXPECT_EQ(sampler.isCellOccupied(NaxVector(-1.0, 4.5, 0.0)), 0);

    struct Case {
        int target;
        int expected;
    };
    for (const Case c : {Case{1, 9}, Case{9, 9}, Case{30, 30}, Case{100, 100}}) {
        SCOPED_TRACE(c.target);
        BitVector out;
        sampler.sample(c.target, &out);
        EXPECT_NEAR(out.getNumSet(), c.expected, 1);
        // Point 1 is the first of its cell.
        EXPECT_TRUE(out.isSet(1));
        const BitVector once = out;
        sampler.sample(c.target, &out);
        EXPECT_EQ(out, once);
    }
}

TEST_F(ReloadSamplerTest, OutsideAStoredBoxAndOnePosition) {
    Complex0D_ReloadSampler sampler(setOf(gridShape()));
    // A stored box over the left half only: the right half has no cell.
    ReloadBox box;
    box.max[0] = 4.5;
    box.max[1] = 9.5;
    box.resolution = 2;
    sampler.setBoxAndResolution(box);
    EXPECT_EQ(sampler.markOccupiedCells(), 2);
    BitVector out;
    sampler.sample(2, &out);
    EXPECT_EQ(out.getNumSet(), 2);

    NormalShape same;
    for (int i = 0; i < 5; ++i) {
        same.xyz.insert(same.xyz.end(), {1.0, 2.0, 3.0});
        same.normals.insert(same.normals.end(), {0.0, 0.0, 1.0});
    }
    set_.release();
    points_.release();
    Complex0D_ReloadSampler single(setOf(same));
    single.fitBox();
    EXPECT_EQ(single.boxSize(), 0.0);
    EXPECT_EQ(single.setResolution(100), 1);
    EXPECT_EQ(single.cellSize(), 1.0);
    EXPECT_EQ(single.markOccupiedCells(), 1);
    BitVector one;
    single.sample(1, &one);
    EXPECT_EQ(one.getNumSet(), 1);
}

}  // namespace
