#pragma once
// A point object with every part filled in (positions with colours,
// normals, all five bit vectors, scan lines, two groups, extra data and a
// non-default information record), point i's values all derived from i and
// exactly representable as floats, so that tests can predict each part
// after an edit.

#include "data/grid/nax_scan_line_array.h"
#include "data/points/typed_p_arrays.h"
#include "frame/iptr.h"
#include "host/points/stand_in_point_extra_data.h"
#include "host/points/stand_in_points.h"
#include "host_api/inax_point_groups.h"
#include "support/paged_fixture.h"
#include "support/point_fingerprint.h"

namespace points_test {

inline NaxVector positionOf(int i) {
    return NaxVector(i * 1.25, -i * 0.5, i * i * 0.125);
}
inline NaxVector normalOf(int i) {
    // 0.6 and 0.8 as the floats the normal array keeps.
    return i % 2 ? NaxVector(0.6f, 0.8f, 0.0) : NaxVector(0.0, 0.0, i % 4 ? 1.0 : -1.0);
}
inline void colourOf(int i, float* rgb) {
    rgb[0] = static_cast<float>(i) / 16.0f;
    rgb[1] = 1.0f - static_cast<float>(i) / 32.0f;
    rgb[2] = 0.5f;
}
inline int lineOf(int i) {
    return (i - 1) / 4 + 1;
}
inline double extraOf(int i) {
    return i * 10.5;
}

inline void setBits(BitVector& bits, std::initializer_list<int> members) {
    bits.clearAll();
    for (int i : members)
        bits.set(i);
}

// The full object of `n` points (n >= 12 for the bit patterns below).
inline IPtr<StandInPoints> fullPoints(int n = 12) {
    IPtr<StandInPoints> points(new StandInPoints());
    auto* positions = new FloatPArray(n);
    auto* normals = new FloatPArray(n);
    auto* lines = new NaxScanLineArray();
    auto* extra = new StandInPointExtraData();
    for (int i = 1; i <= n; ++i) {
        positions->append(positionOf(i));
        normals->append(normalOf(i));
        lines->append(lineOf(i), i, i % 2);
        extra->setValue(i, extraOf(i));
    }
    points->setPositions(positions);
    points->enableScanLineData(true);
    for (int i = 1; i <= n; ++i) {
        float rgb[3];
        colourOf(i, rgb);
        positions->putColorFloats(i, rgb);
    }
    points->setNormals(normals, true);
    points->setScanLines(lines);
    points->setExtraData(extra);
    setBits(*points->selectedBits(), {1, 3, 4, 8, 11});
    setBits(*points->deletedBits(), {2, 5, 6, 12});
    setBits(*points->excludedBits(), {3, 9});
    setBits(*points->seedBitsA(), {4});
    setBits(*points->seedBitsB(), {7, 10});
    INaxPointGroups* groups = points->pointGroups();
    const int plane = groups->addGroup();
    groups->setName(plane, LumWString("Plane 1"));
    setBits(*groups->members(plane), {1, 2, 3});
    const int edge = groups->addGroup();
    groups->setName(edge, LumWString("Edge"));
    setBits(*groups->members(edge), {5, 6, 7, 12});
    NaxPointsInfo& info = *points->info();
    info.setStateValue(7);
    info.setSampleRatio(0.5);
    Matrix4 placement;
    placement.element(0, 3) = 4.0;
    info.setTransform(placement);
    info.setReloadBox({Box3(NaxVector(0, 0, 0), NaxVector(1, 2, 3)), 64});
    return points;
}

}  // namespace points_test
