#pragma once
// Point objects with normals for the tests of the normal commands: a
// sampled shape (support/normal_shapes.h) as a stand-in point object whose
// normals are the shape's true ones, flipped at random or left out, and
// the share of them that point outward.

#include <cmath>
#include <random>

#include "command_harness.h"
#include "data/points/typed_p_arrays.h"
#include "frame/iptr.h"
#include "host/points/stand_in_points.h"
#include "support/normal_shapes.h"

namespace command_test {

enum class Normals { None, True, Flipped };

inline IPtr<StandInPoints> shapePoints(const NormalShape& shape, Normals normals,
                                       bool oriented = false) {
    IPtr<StandInPoints> points(new StandInPoints);
    points->setPositions(pointArrayOf(shape));
    if (normals == Normals::None) return points;
    std::mt19937 random(7);
    auto* array = new FloatPArray(shape.size());
    for (int i = 0; i < shape.size(); ++i) {
        const double* n = shape.normal(i);
        const double s = normals == Normals::Flipped && random() % 2 ? -1.0 : 1.0;
        array->append(NaxVector(s * n[0], s * n[1], s * n[2]));
    }
    points->setNormals(array, oriented);
    return points;
}

// The share of the live points whose normal agrees with the shape's.
inline double outwardShare(StandInPoints& points, const NormalShape& shape) {
    int outward = 0;
    int live = 0;
    for (int i = 1; i <= shape.size(); ++i) {
        if (points.deletedBits()->isSet(i)) continue;
        ++live;
        double n[3];
        points.normals()->getDoubles(i, n);
        const double* t = shape.normal(i - 1);
        if (n[0] * t[0] + n[1] * t[1] + n[2] * t[2] > 0.0) ++outward;
    }
    return live > 0 ? static_cast<double>(outward) / live : 0.0;
}

// A command test with the module attached (its normal tools are made by
// name) and the point objects added as the container's objects (their
// document objects keep them).
class NormalCommandTest : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        attachModule();
    }

    StandInPoints& add(const IPtr<StandInPoints>& points) {
        addObject(static_cast<INaxPoints*>(points.get()));
        return *points;
    }
};

}  // namespace command_test
