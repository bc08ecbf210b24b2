/*
 * Measures the angles of a scan's grid from its points and answers, for one grid axis, how many
 * angles there are, what each one is, and in which direction a point lies from the scanner. Counts
 * and angles pass through table() to the shared cache, which measures both tables again when the
 * scan's cell map stamp has changed. The measuring takes two passes over the points with data, one
 * to size the tables and one to add up directions, and then fills the gaps. locate uses no table:
 * it reads the scanner frame on each call.
 */
#include "host/grid/stand_in_sphere_locator.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "data/grid/inax_grid_array.h"
#include "data/points/ireal_p_array.h"
#include "frame/query_context.h"
#include "host/grid/stand_in_scan.h"
#include "runtime/bit_vector.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTurn = 2 * kPi;

// The angles of the entries measured (known[k]); the others interpolated
// between their measured neighbours or extended by the mean step beyond
// the first and last one.
void fillGaps(std::vector<double>& values, const std::vector<bool>& known) {
    // With 0.2 and 0.6 known at indexes 1 and 3 of five, index 2 becomes 0.4; the mean step of 0.2
    // then gives 0.0 at index 0 and 0.8 at index 4.
    int first = -1, last = -1;
    for (int k = 0; k < static_cast<int>(values.size()); ++k) {
        if (!known[static_cast<size_t>(k)]) continue;
        if (first < 0) first = k;
        if (last >= 0 && k > last + 1) {
            const double a = values[static_cast<size_t>(last)], b = values[static_cast<size_t>(k)];
            for (int g = last + 1; g < k; ++g)
                values[static_cast<size_t>(g)] =
                    a + (b - a) * static_cast<double>(g - last) / static_cast<double>(k - last);
        }
        last = k;
    }
    if (first < 0) return;  // nothing measured: every angle stays 0
    const double step =
        last > first ? (values[static_cast<size_t>(last)] - values[static_cast<size_t>(first)]) /
                           static_cast<double>(last - first)
                     : 0.0;
    for (int k = 0; k < first; ++k)
        values[static_cast<size_t>(k)] =
            values[static_cast<size_t>(first)] - step * static_cast<double>(first - k);
    for (int k = last + 1; k < static_cast<int>(values.size()); ++k)
        values[static_cast<size_t>(k)] =
            values[static_cast<size_t>(last)] + step * static_cast<double>(k - last);
}

// The direction from the centre to p in the scanner's frame.
NaxVector localDirection(const Matrix4& inverseAxes, const NaxVector& centre, const NaxVector& p) {
    return inverseAxes.transformVector(p - centre);
}

}  // namespace

SphereAngles measureSphereAngles(const IRealPArray& positions, const INaxGridArray& grid,
                                 const BitVector& data, const NaxVector& centre,
                                 const Matrix4& axes) {
    const Matrix4 inverse = axes.inverse();
    // Point numbers count from 1, so a point takes part only when its number fits both arrays.
    const int n = std::min(positions.size(), grid.size());
    int rows = 0, columns = 0;
    data.forEachMember(1, [&](int i) {
        if (i > n) return false;
        const NaxGridPoint cell = grid.at(i);
        rows = std::max(rows, static_cast<int>(cell.row));
        columns = std::max(columns, static_cast<int>(cell.col));
        return true;
    });
    // Per column the sum of the unit horizontal directions; per row the sum
    // of the elevations and their number.
    std::vector<double> cosSum(static_cast<size_t>(columns)), sinSum(static_cast<size_t>(columns));
    std::vector<double> elevationSum(static_cast<size_t>(rows));
    std::vector<int> elevationCount(static_cast<size_t>(rows));
    data.forEachMember(1, [&](int i) {
        if (i > n) return false;
        const NaxGridPoint cell = grid.at(i);
        if (cell.row < 1 || cell.col < 1) return true;
        NaxVector p;
        positions.get(i, p);
        const NaxVector d = localDirection(inverse, centre, p);
        const double horizontal = std::hypot(d.x, d.y);
        // Unit vectors are added because angles cannot be averaged across the half-turn seam: 170
        // and -170 degrees would average to 0, while their vectors point to 180. A point straight
        // above or below the centre has no azimuth and adds nothing here.
        if (horizontal > 0) {
            const auto c = static_cast<size_t>(cell.col - 1);
            cosSum[c] += d.x / horizontal;
            sinSum[c] += d.y / horizontal;
        }
        // A point on the vertical axis still counts, with an elevation of plus or minus a quarter
        // turn; one exactly at the centre has no direction and is left out.
        if (horizontal > 0 || d.z != 0) {
            const auto r = static_cast<size_t>(cell.row - 1);
            elevationSum[r] += std::atan2(d.z, horizontal);
            ++elevationCount[r];
        }
        return true;
    });

    SphereAngles out;
    out.azimuths.assign(static_cast<size_t>(columns), 0.0);
    std::vector<bool> known(static_cast<size_t>(columns), false);
    bool any = false;
    double previous = 0;
    for (size_t c = 0; c < out.azimuths.size(); ++c) {
        // Zero sums give no direction, so the column stays unknown and fillGaps supplies its
        // angle.
        if (cosSum[c] == 0 && sinSum[c] == 0) continue;
        // After 3.10, a measured -3.10 becomes about 3.18, so azimuths may leave the range of
        // atan2. This must happen before fillGaps, which would otherwise interpolate the long way
        // round.
        double azimuth = std::atan2(sinSum[c], cosSum[c]);
        // Unwrapped: within half a turn of the column measured before.
        if (any) azimuth += kTurn * std::round((previous - azimuth) / kTurn);
        out.azimuths[c] = previous = azimuth;
        known[c] = any = true;
    }
    fillGaps(out.azimuths, known);

    out.elevations.assign(static_cast<size_t>(rows), 0.0);
    known.assign(static_cast<size_t>(rows), false);
    for (size_t r = 0; r < out.elevations.size(); ++r) {
        if (elevationCount[r] == 0) continue;
        // A plain mean is enough: elevations stay within a quarter turn of 0 and never wrap.
        out.elevations[r] = elevationSum[r] / elevationCount[r];
        known[r] = true;
    }
    fillGaps(out.elevations, known);
    return out;
}

const SphereAngles& SphereAngleCache::angles() {
    if (!scan_) {
        angles_ = SphereAngles();
        return angles_;
    }
    // The returned reference is to the cache's own tables, so a later call may change what it
    // refers to.
    const int stamp = scan_->cellMapStamp();
    if (stamp != stamp_) {
        ScannerFrame frame;
        scan_->scannerFrame(frame);
        angles_ = measureSphereAngles(*scan_->pointArray(), *scan_->gridArray(),
                                      *scan_->dataPoints(), frame.position, frame.axes);
        stamp_ = stamp;
    }
    return angles_;
}

StandInSphereLocator::StandInSphereLocator(std::shared_ptr<SphereAngleCache> cache, bool rows)
    : StandInGridLocator(INaxGridLocator::kSpherical), cache_(std::move(cache)), rows_(rows) {}

bool StandInSphereLocator::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<INaxGridLocatorSphere*>(this),
                              INaxGridLocatorSphere::kInterfaceName) ||
           matchInterfaceName(name, context, static_cast<INaxGridLocator*>(this),
                              INaxGridLocator::kInterfaceName);
}

const std::vector<double>* StandInSphereLocator::table() {
    if (!cache_) return nullptr;
    const SphereAngles& angles = cache_->angles();
    return rows_ ? &angles.elevations : &angles.azimuths;
}

int StandInSphereLocator::count() {
    const std::vector<double>* values = table();
    return values ? static_cast<int>(values->size()) : 0;
}

double StandInSphereLocator::angle(int i) {
    const std::vector<double>* values = table();
    // Indexes count from 1, and the result is in units of pi: a stored quarter turn gives 0.5.
    if (!values || i < 1 || i > static_cast<int>(values->size())) return 0.0;
    return (*values)[static_cast<size_t>(i - 1)] / kPi;
}

NaxVector StandInSphereLocator::locate(const NaxVector& p) {
    StandInScan* scan = cache_ ? cache_->scan() : nullptr;
    if (!scan) return NaxVector();
    ScannerFrame frame;
    scan->scannerFrame(frame);
    // The inverse is kept between calls and renewed only when the axes differ. If the first frame
    // equals the default axes_, no inversion runs, so a default Matrix4 has to be its own inverse.
    if (frame.axes != axes_) {
        axes_ = frame.axes;
        inverseAxes_ = axes_.inverse();
    }
    NaxVector d = localDirection(inverseAxes_, frame.position, p);
    d.normalize();  // the centre itself stays (0, 0, 0)
    return d;
}
