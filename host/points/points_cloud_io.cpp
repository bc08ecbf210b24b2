/*
 * Converts between the host's point object and a plain cloud record, in both directions. Loading
 * checks the record, builds the positions, resets the object and then hands over the parts the
 * record has. Saving walks the points in number order and leaves out deleted ones, so that the
 * record's positions, normals, colours and scan-line records stay in step. The normals' storage
 * form travels as a flag, which loading tests against the values before it relies on it.
 */
#include "host/points/points_cloud_io.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "data/grid/nax_scan_line_array.h"
#include "data/points/lum_normal4_array.h"
#include "data/points/typed_p_arrays.h"
#include "frame/iptr.h"
#include "host/points/point_array_access.h"
#include "host/points/stand_in_points.h"

namespace {

// A decoded code read back from a file differs from the code's direction
// by at most a float's rounding (a file of float normals).
constexpr double kCodeReadBack = 1e-6;

// The record's n normals as 32-bit codes when it says they were held so and
// every one is a code's direction (a file written from such an array),
// else in floats. One reference for the caller.
IPtr<RealPArray> normalArrayOf(const ScanCloud& cloud, int n) {
    // The flag alone is not enough: each normal is encoded, decoded and compared. A component of
    // 0.6 that comes back as 0.6000002 passes, one that comes back as 0.60001 does not, and a
    // single failure sends the whole array to floats.
    if (cloud.normalCodes) {
        IPtr<RealPArray> codes(new LumNormal4Array(n));
        bool coded = true;
        for (int i = 0; i < n && coded; ++i) {
            const double* v = &cloud.normals[3 * static_cast<size_t>(i)];
            double back[3];
            // A failed write or read counts as a mismatch, and the comparison below is then
            // skipped.
            coded = codes->setDoubles(i + 1, v) && codes->getDoubles(i + 1, back);
            for (int c = 0; c < 3 && coded; ++c)
                coded = std::fabs(back[c] - v[c]) <= kCodeReadBack;
        }
        if (coded) return codes;
    }
    auto* floats = new FloatPArray(n);
    floats->copyIn(1, n, cloud.normals.data());
    // The constructor's n only makes room; the count is set once the values are in.
    floats->setSize(n);
    return IPtr<RealPArray>(floats);
}

}  // namespace

bool loadPointsFromCloud(StandInPoints& points, const ScanCloud& cloud) {
    // Refused before anything is touched, so the object keeps its old points.
    if (!cloud.isConsistent()) return false;
    const int n = static_cast<int>(cloud.size());
    // Block by block into arrays made with room for every point.
    auto* positions = new DoublePArray(n);
    positions->copyIn(1, n, cloud.positions.data());
    positions->setSize(n);
    // The reset comes before the new parts are set, as it would otherwise act on them.
    points.resetObject();
    points.setPositions(positions);
    points.enableScanLineData(false);
    if (cloud.hasNormals()) points.setNormals(normalArrayOf(cloud, n).get(), cloud.normalsOriented);
    if (cloud.hasColours()) {
        // Switched on before the first colour is written. The colours go into the positions array
        // the object has already been given.
        points.enableScanLineData(true);
        for (int i = 0; i < n; ++i)
            positions->putColorFloats(i + 1, &cloud.colours[3 * static_cast<size_t>(i)]);
    }
    // Without colours the record's type is ignored.
    points.setColourType(cloud.hasColours() ? cloud.colourType : ScanColourType::None);
    if (cloud.hasScanLines()) {
        IPtr<NaxScanLineArray> lines(new NaxScanLineArray(n));
        // Three values per point, in point order, so r moves on by 3 with each i.
        const std::uint16_t* r = cloud.scanLines.records.data();
        for (int i = 0; i < n; ++i, r += 3)
            lines->setPoint(i + 1, r[0], r[1], r[2]);
        for (const ScanLineDirection& d : cloud.scanLines.directions) {
            lines->appendLineDirection(d.scan, d.line,
                                       NaxVector(d.direction[0], d.direction[1], d.direction[2]));
        }
        points.setScanLines(lines.get());
    }
    // Set on every load, so a record without scan lines gives false.
    points.setPassesFromZero(cloud.hasScanLines() && cloud.scanLines.passesFromZero);
    return true;
}

void saveLivePoints(StandInPoints& points, ScanCloud& cloud) {
    cloud.clear();
    RealPArray* positions = points.positions();
    RealPArray* normals = points.normals();
    const BitVector* deleted = points.deletedBits();
    const bool colours = positions->colorsInUse();
    const int n = positions->size();
    // Used only to reserve room; the loops below decide what is stored.
    const size_t live = static_cast<size_t>(points.liveCount());
    cloud.positions.reserve(3 * live);
    if (normals) cloud.normals.reserve(3 * live);
    cloud.normalsOriented = normals && points.normalsUsable();
    // Noted because the values are stored as doubles, from which the array type could not be told;
    // normalArrayOf uses it on the way back.
    cloud.normalCodes = normals && normals->typeTag() == LumNormal4Array::kTypeTag;
    if (colours) cloud.colours.reserve(3 * live);
    // Positions and normals block by block.
    constexpr int kBlock = 4096;
    const point_array_access::PointReader positionReader(positions);
    const point_array_access::PointReader normalReader(normals);
    // The normal buffer stays empty without normals, and its reader is then not called.
    std::vector<double> p(3 * kBlock), v(normals ? 3 * kBlock : 0);
    for (int first = 1; first <= n; first += kBlock) {
        const int count = std::min(kBlock, n - first + 1);
        positionReader.read(first, count, p.data());
        if (normals) normalReader.read(first, count, v.data());
        for (int k = 0; k < count; ++k) {
            const int i = first + k;
            // Skipping closes the gap in the parts copied here: with point 2 of 5 deleted, point 3
            // becomes the record's second entry.
            if (deleted->isSet(i)) continue;
            cloud.positions.insert(cloud.positions.end(), &p[3 * k], &p[3 * k] + 3);
            if (normals) cloud.normals.insert(cloud.normals.end(), &v[3 * k], &v[3 * k] + 3);
            if (colours) {
                float c[3];
                positions->getColorFloats(i, c);
                cloud.colours.insert(cloud.colours.end(), c, c + 3);
            }
        }
    }
    if (INaxScanLineArray* lines = points.scanLines()) {
        cloud.scanLines.records.reserve(3 * live);
        // Uses the same order and the same test as the loop above, so that record k belongs to
        // position k.
        for (int i = 1; i <= n; ++i) {
            if (deleted->isSet(i)) continue;
            int scan = 0, line = 0, position = 0;
            lines->getPoint(i, scan, line, position);
            for (int value : {scan, line, position})
                cloud.scanLines.records.push_back(static_cast<std::uint16_t>(value));
        }
        // Directions belong to lines, not points, so all are copied, even for a line whose points
        // are all deleted.
        if (const NaxScanLineArray* array = NaxScanLineArray::queryFrom(lines)) {
            for (int k = 1; k <= array->lineRecordCount(); ++k) {
                const NaxScanLineArray::Line record = array->lineRecord(k);
                ScanLineDirection d;
                // The member names differ between the two types, but the order is the one
                // loadPointsFromCloud passes to appendLineDirection, so the pair comes back
                // unchanged.
                d.scan = record.line;
                d.line = record.position;
                for (int c = 0; c < 3; ++c)
                    d.direction[c] = record.direction[c];
                cloud.scanLines.directions.push_back(d);
            }
        }
        cloud.scanLines.passesFromZero = points.passesFromZero();
    }
    if (colours) {
        const ScanColourType type = points.colourType();
        // Colours in use without a type are recorded as Float, so that a record with colours does
        // not claim to have none.
        cloud.colourType = type == ScanColourType::None ? ScanColourType::Float : type;
    }
}
