#pragma once
// The fixture of the point-tool tests: the module attached to the stand-in
// host (ModuleTest), so that tools, undo steps and algorithms are made by
// interface name as the commands make them; and the point clouds the tests
// thin, restore, offset and shape.

#include <gtest/gtest.h>

#include "data/points/typed_p_arrays.h"
#include "frame/iptr.h"
#include "host/points/stand_in_points.h"
#include "support/module_fixture.h"
#include "support/normal_shapes.h"
#include "support/point_fingerprint.h"

class ToolTest : public ModuleTest {
protected:
    // A cloud of n points spread over a unit cube by a fixed formula (no
    // two alike), optionally coloured, with every seventh point from the
    // third on deleted (when `deleteSome`).
    static IPtr<StandInPoints> cloud(int n, bool coloured, bool deleteSome) {
        IPtr<StandInPoints> points(new StandInPoints());
        auto* positions = new FloatPArray(n);
        for (int i = 1; i <= n; ++i) {
            const double t = i;
            positions->append(NaxVector(fraction(t * 0.6180339887), fraction(t * 0.7548776662),
                                        fraction(t * 0.5698402910)));
        }
        points->setPositions(positions);
        if (coloured) {
            points->enableScanLineData(true);
            for (int i = 1; i <= n; ++i) {
                const float rgb[3] = {static_cast<float>(i % 17) / 16.0f,
                                      static_cast<float>(i % 5) / 4.0f, 0.25f};
                positions->putColorFloats(i, rgb);
            }
        }
        if (deleteSome)
            for (int i = 3; i <= n; i += 7)
                points->deletedBits()->set(i);
        return points;
    }

    // A point object over the shape with its normals (oriented), and, when
    // asked, a far cluster of points with zero normals after it.
    static IPtr<StandInPoints> shapeObject(const NormalShape& shape, int zeroNormalPoints = 0) {
        NormalShape all = shape;
        if (zeroNormalPoints > 0) {
            NormalShape far = planeShape(zeroNormalPoints, 0.1, 0.0);
            for (double& v : far.normals)
                v = 0.0;
            all.add(far, 40.0, 40.0, 40.0);
        }
        IPtr<StandInPoints> points(new StandInPoints());
        points->setPositions(pointArrayOf(all));
        auto* normals = new FloatPArray(all.size());
        for (int i = 0; i < all.size(); ++i)
            normals->appendDoubles(all.normal(i));
        points->setNormals(normals, true);
        return points;
    }
    // The position of point i.
    static NaxVector at(StandInPoints& points, int i) {
        double p[3];
        points.positions()->getDoubles(i, p);
        return {p[0], p[1], p[2]};
    }

private:
    static double fraction(double x) { return x - static_cast<long long>(x); }
};
