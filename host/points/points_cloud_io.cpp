#include "host/points/points_cloud_io.h"

#include "data/points/typed_p_arrays.h"
#include "host/points/stand_in_points.h"

bool loadPointsFromCloud(StandInPoints& points, const ScanCloud& cloud) {
    if (!cloud.isConsistent()) return false;
    const int n = static_cast<int>(cloud.size());
    auto* positions = new DoublePArray(n);
    for (int i = 0; i < n; ++i)
        positions->appendDoubles(&cloud.positions[3 * static_cast<size_t>(i)]);
    points.resetObject();
    points.setPositions(positions);
    points.enableScanLineData(false);
    if (cloud.hasNormals()) {
        auto* normals = new FloatPArray(n);
        for (int i = 0; i < n; ++i)
            normals->appendDoubles(&cloud.normals[3 * static_cast<size_t>(i)]);
        points.setNormals(normals, cloud.normalsOriented);
    }
    if (cloud.hasColours()) {
        points.enableScanLineData(true);
        for (int i = 0; i < n; ++i)
            positions->putColorFloats(i + 1, &cloud.colours[3 * static_cast<size_t>(i)]);
    }
    points.setColourType(cloud.hasColours() ? cloud.colourType : ScanColourType::None);
    return true;
}

void saveLivePoints(StandInPoints& points, ScanCloud& cloud) {
    cloud.clear();
    RealPArray* positions = points.positions();
    RealPArray* normals = points.normals();
    const BitVector* deleted = points.deletedBits();
    const bool colours = positions->colorsInUse();
    const int n = positions->size();
    const size_t live = static_cast<size_t>(points.liveCount());
    cloud.positions.reserve(3 * live);
    if (normals) cloud.normals.reserve(3 * live);
    cloud.normalsOriented = normals && points.normalsUsable();
    if (colours) cloud.colours.reserve(3 * live);
    for (int i = 1; i <= n; ++i) {
        if (deleted->isSet(i)) continue;
        double p[3];
        positions->getDoubles(i, p);
        cloud.positions.insert(cloud.positions.end(), p, p + 3);
        if (normals) {
            double v[3];
            normals->getDoubles(i, v);
            cloud.normals.insert(cloud.normals.end(), v, v + 3);
        }
        if (colours) {
            float c[3];
            positions->getColorFloats(i, c);
            cloud.colours.insert(cloud.colours.end(), c, c + 3);
        }
    }
    if (colours) {
        const ScanColourType type = points.colourType();
        cloud.colourType = type == ScanColourType::None ? ScanColourType::Float : type;
    }
}
