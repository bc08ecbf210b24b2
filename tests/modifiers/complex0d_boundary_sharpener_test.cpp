// The boundary sharpener over the stand-in host's octree: which points move,
// normals that point against the running sum, and restoring the positions.

#include "modifiers/complex0d_boundary_sharpener.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "data/points/nax_vector_array.h"
#include "data/points/typed_p_arrays.h"
#include "host_api/icomplex0d.h"
#include "modifier_fakes.h"
#include "modifiers/host_object.h"

namespace {

class SharpenerTest : public ModifierTest {
protected:
    void TearDown() override {
        sharpener_.release();
        set_.release();
        points_.reset();
        normals_.reset();
        ModifierTest::TearDown();
    }
    // A 20 x 20 lattice of spacing 1 whose row y = 10 is lifted by 0.5 (a
    // ridge), normals +z, except that every other point of row 9 has -z.
    Complex0D_BoundarySharpener& over() {
        points_ = std::make_unique<NaxVectorArray>(400);
        normals_ = std::make_unique<FloatPArray>(400);
        for (int a = 0; a < 20; ++a)
            for (int b = 0; b < 20; ++b) {
                points_->append(NaxVector(a, b, b == 10 ? 0.5 : 0.0));
                normals_->appendXYZ(0.0, 0.0, b == 9 && a % 2 == 0 ? -1.0 : 1.0);
            }
        set_ = newHostObject<IComplex0D>();
        set_->init(points_.get(), nullptr, normals_.get(), 0);
        sharpener_ = IPtr<Complex0D_BoundarySharpener>(new Complex0D_BoundarySharpener());
        EXPECT_TRUE(sharpener_->setInput(set_.get(), &anchors_, &fixed_));
        return *sharpener_;
    }
    std::vector<NaxVector> positions() const {
        std::vector<NaxVector> all;
        for (int i = 1; i <= points_->size(); ++i) {
            NaxVector p;
            points_->get(i, p);
            all.push_back(p);
        }
        return all;
    }
    static int at(int a, int b) { return a * 20 + b + 1; }

    BitVector anchors_{10};
    BitVector fixed_{10};
    std::unique_ptr<NaxVectorArray> points_;
    std::unique_ptr<FloatPArray> normals_;
    IPtr<IComplex0D> set_;
    IPtr<Complex0D_BoundarySharpener> sharpener_;
};

TEST_F(SharpenerTest, NeighboursOfAnchorsMoveOntoTheAnchorsPlaneAndComeBack) {
    Complex0D_BoundarySharpener& s = over();
    // Anchors and fixed points along rows 8 and 9 (on z = 0), one anchor of
    // row 8 also fixed.
    for (int a = 0; a < 20; ++a) {
        anchors_.set(at(a, 9));
        fixed_.set(at(a, 8));
    }
    anchors_.set(at(5, 8));
    const std::vector<NaxVector> before = positions();
    s.sharpen();
    const BitVector& moved = s.movedPoints();
    EXPECT_FALSE(moved.isSet(at(5, 8))) << "an anchor that is also fixed stays";
    EXPECT_TRUE(moved.isSet(at(5, 9))) << "an anchor that is not fixed moves (its own neighbour)";
    ASSERT_TRUE(moved.isSet(at(5, 10)));
    // The ridge point is pulled onto z = 0: the normals of row 9 alternate
    // in sign but are turned to agree, so they do not cancel.
    NaxVector ridge;
    points_->get(at(5, 10), ridge);
    EXPECT_NEAR(ridge.z, 0.0, 1e-9);
    s.restorePositions();
    const std::vector<NaxVector> after = positions();
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i].x, before[i].x) << i;
        EXPECT_EQ(after[i].y, before[i].y) << i;
        EXPECT_EQ(after[i].z, before[i].z) << i;
    }
}

TEST_F(SharpenerTest, NothingWithoutInput) {
    Complex0D_BoundarySharpener s;
    s.sharpen();
    s.restorePositions();
    EXPECT_EQ(s.movedPoints().getNumSet(), 0);
}

}  // namespace
