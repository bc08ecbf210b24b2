#pragma once
// A test over a host point set (IComplex0D) made from a generated shape,
// with an exclusion set the test may fill; the thread count is put back
// after each test.

#include <gtest/gtest.h>

#include "data/points/typed_p_arrays.h"
#include "host_api/icomplex0d.h"
#include "modifier_fakes.h"
#include "modifiers/host_object.h"
#include "runtime/thread_seam.h"
#include "support/normal_shapes.h"

class ShapeSetTest : public ModifierTest {
protected:
    void TearDown() override {
        thread_seam::restore();
        set_.release();
        points_.release();
        ModifierTest::TearDown();
    }

    // A new host point set over the shape's points (the previous one goes).
    IComplex0D* setOf(const NormalShape& shape) {
        set_.release();
        points_ = pointArrayOf(shape);
        set_ = newHostObject<IComplex0D>();
        EXPECT_TRUE(set_ && set_->init(points_.get(), &exclusion_, nullptr, 0));
        return set_.get();
    }

    IPtr<IComplex0D> set_;
    IPtr<RealPArray> points_;
    BitVector exclusion_{10};
};
