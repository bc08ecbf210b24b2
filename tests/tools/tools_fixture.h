#pragma once
// The fixture of the point-tool tests: the module attached to the stand-in
// host (ModuleTest), so that tools, undo steps and algorithms are made by
// interface name as the commands make them; and the point clouds the tests
// thin, restore, offset and shape.

#include <gtest/gtest.h>

#include "data/grid/nax_scan_line_array.h"
#include "data/points/typed_p_arrays.h"
#include "frame/iptr.h"
#include "host/points/stand_in_points.h"
#include "runtime/bit_vector.h"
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
    // A flat line scan: `lines` lines of `perLine` points, 1 cm apart along
    // x and across (y), in pass 1, with normals (0, 0, 1). Point i of line k
    // (both from 0) is point k perLine + i + 1. Without `withLines` the same
    // points have no scan lines.
    static IPtr<StandInPoints> lineSheet(int lines, int perLine, bool withLines = true) {
        IPtr<StandInPoints> points(new StandInPoints());
        const int n = lines * perLine;
        auto* positions = new FloatPArray(n);
        auto* normals = new FloatPArray(n);
        IPtr<NaxScanLineArray> records(new NaxScanLineArray(n));
        int index = 0;
        for (int k = 0; k < lines; ++k) {
            for (int i = 0; i < perLine; ++i) {
                positions->append(NaxVector(0.01 * i, 0.01 * k, 0.0));
                normals->append(NaxVector(0.0, 0.0, 1.0));
                records->setPoint(++index, 1, k + 1, i + 1);
            }
            records->appendLineDirection(1, k + 1, NaxVector(0.0, 0.0, -1.0));
        }
        points->setPositions(positions);
        points->setNormals(normals, true);
        if (withLines) points->setScanLines(records.get());
        return points;
    }
    // The ends of every line of lineSheet (lines, perLine).
    static BitVector lineEnds(int lines, int perLine) {
        BitVector ends(lines * perLine);
        for (int k = 0; k < lines; ++k) {
            ends.set(k * perLine + 1);
            ends.set((k + 1) * perLine);
        }
        return ends;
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
