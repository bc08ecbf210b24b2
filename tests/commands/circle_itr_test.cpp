// The arcs and circles of the spherical scan view: their vertices, their
// primitive types and their frames.

#include "commands/circle_itr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "frame/iptr.h"

namespace {

struct Drawn {
    std::vector<int> types;
    std::vector<NaxVector> vertices;
};

Drawn walk(CircleItr& circle) {
    Drawn drawn;
    circle.begin(0, 0);
    int type = 0;
    while (circle.nextPrimitive(&type)) {
        drawn.types.push_back(type);
        int index = 0;
        bool flag = false;
        NaxVector v;
        while (circle.nextVertex(&index, &flag) && circle.vertex(&v))
            drawn.vertices.push_back(v);
    }
    return drawn;
}

TEST(CircleItr, AFullCircleIsAClosedLoopEndingExactlyAtTwoPi) {
    IPtr<CircleItr> circle(
        new CircleItr(NaxVector(0, 0, 1), NaxVector(0, 0, 2), 1.5, CircleItr::kFullTurn));
    const Drawn drawn = walk(*circle);
    EXPECT_EQ(drawn.types, std::vector<int>{2});
    ASSERT_EQ(drawn.vertices.size(), 51u);
    // The last vertex is the first again: exactly at 2 pi.
    const NaxVector last = drawn.vertices.back();
    EXPECT_EQ(last.x, 1.5 * std::cos(CircleItr::kFullTurn));
    EXPECT_EQ(last.z, 2);
    for (const NaxVector& v : drawn.vertices)
        EXPECT_NEAR(std::hypot(v.x, v.y), 1.5, 1e-12);
    // Drawn again, the same.
    EXPECT_EQ(walk(*circle).vertices.size(), 51u);
}

TEST(CircleItr, ASpanOfOneRadianIsAnOpenStripOfNineVertices) {
    IPtr<CircleItr> arc(new CircleItr(NaxVector(0, 0, 1), NaxVector(), 1, 1.0));
    const Drawn drawn = walk(*arc);
    EXPECT_EQ(drawn.types, std::vector<int>{4});
    ASSERT_EQ(drawn.vertices.size(), 9u);
    EXPECT_NEAR(std::atan2(drawn.vertices[7].y, drawn.vertices[7].x), 7 * CircleItr::kStep, 1e-12);
    EXPECT_EQ(drawn.vertices[8].x, std::cos(1.0));
    EXPECT_EQ(drawn.vertices[8].y, std::sin(1.0));
}

TEST(CircleItr, FramesTakeTheHelperAcrossTheAxis) {
    // About x the helper is (0, 1, 0); about the others (1, 0, 0).
    const Matrix4 aboutX = circleFrame(NaxVector(1, 0, 0), NaxVector(0, 0, 0));
    EXPECT_EQ(aboutX.column(0), NaxVector(0, 1, 0));
    EXPECT_EQ(aboutX.column(1), NaxVector(0, 0, 1));
    const Matrix4 aboutY = circleFrame(NaxVector(0, 1, 0), NaxVector(1, 2, 3));
    EXPECT_EQ(aboutY.column(0), NaxVector(1, 0, 0));
    EXPECT_EQ(aboutY.column(3), NaxVector(1, 2, 3));
    // A tilted axis still gives a round circle: unit x and y columns.
    NaxVector tilted(0.6, 0, 0.8);
    const Matrix4 frame = circleFrame(tilted, NaxVector());
    EXPECT_NEAR(frame.column(0).length(), 1, 1e-12);
    EXPECT_NEAR(frame.column(1).length(), 1, 1e-12);
    EXPECT_NEAR(dotProduct(frame.column(0), tilted), 0, 1e-12);
}

}  // namespace
