/*
 * Converts between a ScanCloud, whose flat arrays count from 0, and a StandInScan, whose arrays
 * count from 1. Loading builds positions and grid, hands both to the scan, then adds normals,
 * colours, centre, scan type and axes before the cells are refreshed. Saving writes only the
 * points with data, in grid order, and crops the grid to the rows and columns they use. A load can
 * be stopped between its passes and inside its point loops.
 */
#include "host/grid/scan_cloud_io.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "data/grid/nax_grid_array.h"
#include "data/points/typed_p_arrays.h"
#include "frame/iptr.h"
#include "host/grid/stand_in_scan.h"
#include "host/io/scan_input.h"
#include "host/points/point_array_access.h"
#include "host/services/user_stop.h"

namespace {

// True when each value survives a round trip through float, so that float storage loses nothing:
// 0.5 does, 0.1 does not. The range test comes first because converting a double beyond the range
// of float is undefined. NaN fails it, so a cloud holding one is stored as doubles.
bool floatsHoldAll(const std::vector<double>& values) {
    return std::all_of(values.begin(), values.end(), [](double v) {
        return std::fabs(v) <= std::numeric_limits<float>::max() &&
               static_cast<double>(static_cast<float>(v)) == v;
    });
}

// The user's stop as a load asks it, when its caller wants it asked: at
// every pass (now) and every ScanInput::kStopCheckEvery points (point).
class LoadStop {
public:
    explicit LoadStop(bool* interrupted) : interrupted_(interrupted) {
        if (interrupted_) *interrupted_ = false;
    }
    // With a null interrupted the user's stop is not asked for. Otherwise the flag tells a stopped
    // load from a refused cloud, as both answer false.
    bool now() {
        if (!interrupted_ || !userStopRequested()) return false;
        *interrupted_ = true;
        return true;
    }
    // The count goes up on each call and runs on from the grid loop into the colour loop; the &&
    // asks the user only at multiples of kStopCheckEvery.
    bool point() { return ++points_ % ScanInput::kStopCheckEvery == 0 && now(); }

private:
    bool* interrupted_;
    std::uint64_t points_ = 0;
};

}  // namespace

bool loadScanFromCloud(StandInScan& scan, const ScanCloud& cloud, bool* interrupted) {
    LoadStop stop(interrupted);
    if (!cloud.hasGrid() || !cloud.isConsistent()) return false;
    const int n = static_cast<int>(cloud.size());
    if (stop.now()) return false;
    const bool allFloats = floatsHoldAll(cloud.positions);
    if (stop.now()) return false;
    RealPArray* positions;
    if (allFloats) {
        auto* floats = new FloatPArray(n);
        floats->copyIn(1, n, cloud.positions.data());
        floats->setSize(n);
        positions = floats;
    } else {
        auto* doubles = new DoublePArray(n);
        doubles->copyIn(1, n, cloud.positions.data());
        doubles->setSize(n);
        positions = doubles;
    }
    // Held here until the scan takes them: a stop lets them go.
    const IPtr<RealPArray> heldPositions(positions);
    if (stop.now()) return false;
    auto* grid = new NaxGridArray;
    const IPtr<NaxGridArray> heldGrid(grid);
    grid->resize(n);
    if (stop.now()) return false;
    const auto columns = static_cast<std::uint32_t>(cloud.grid.columns);
    for (int i = 0; i < n; ++i) {
        if (stop.point()) return false;
        const std::uint32_t cell = cloud.grid.cells[static_cast<size_t>(i)];
        // Cells are numbered row by row from 0, grid points from 1: with 10 columns, cell 23
        // becomes row 3, column 4.
        grid->set(i + 1, NaxGridPoint(static_cast<int>(cell / columns) + 1,
                                      static_cast<int>(cell % columns) + 1));
    }
    grid->setSize(n);
    // The scan is first changed here: an earlier stop leaves it as it was, a later one leaves it
    // partly filled.
    scan.setData(positions, grid);
    scan.makeAllValid();
    if (stop.now()) return false;
    if (cloud.hasNormals()) {
        auto* normals = new FloatPArray(n);
        normals->copyIn(1, n, cloud.normals.data());
        normals->setSize(n);
        scan.setNormals(normals);
    }
    if (stop.now()) return false;
    // Colours are stored with the positions, not in an array of their own, so ensureColors has to
    // succeed before any are written.
    if (cloud.hasColours() && scan.ensureColors()) {
        for (int i = 0; i < n; ++i) {
            if (stop.point()) return false;
            positions->putColorFloats(i + 1, &cloud.colours[3 * static_cast<size_t>(i)]);
        }
    }
    scan.setColourType(cloud.hasColours() ? cloud.colourType : ScanColourType::None);
    const double* c = cloud.grid.scanner;
    scan.setCentre(NaxVector(c[0], c[1], c[2]));
    // Neither a scanner position nor a viewing direction: seen from the
    // origin, for lack of a better guess, which a save does not write.
    scan.setCentreAssumed(!cloud.grid.hasScanner && !cloud.grid.hasViewDirection);
    if (cloud.grid.hasViewDirection) {
        // Seen along one direction, with the planar locators such a scan
        // gets when it is made.
        const double* v = cloud.grid.viewDirection;
        scan.setScanType(IScan::kAlongDirection);
        scan.setDirection(NaxVector(v[0], v[1], v[2]));
        scan.makePlanarLocators();
    } else {
        scan.setScanType(IScan::kFromCentre);
    }
    Matrix4 axes;
    // The cloud lists the axes one after another and each becomes a matrix column: axes[3] to
    // axes[5] fill column 1.
    for (int axis = 0; axis < 3; ++axis)
        for (int k = 0; k < 3; ++k)
            axes.element(k, axis) = cloud.grid.axes[3 * axis + k];
    scan.setAxes(axes);
    if (stop.now()) return false;
    scan.refreshCells();
    return !stop.now();
}

void saveScanToCloud(StandInScan& scan, ScanCloud& cloud) {
    cloud.clear();
    NaxGridArray* grid = scan.gridArray();
    RealPArray* positions = scan.pointArray();
    RealPArray* normals = scan.normalArray();
    const BitVector& data = *scan.dataPoints();
    const bool colours = positions->colorsInUse();
    const int n = grid->size();
    // The points with data in grid order.
    std::vector<int> order;
    order.reserve(static_cast<size_t>(scan.dataCount()));
    if (grid->isSorted()) {
        for (int i = 1; i <= n; ++i)
            if (data.isSet(i)) order.push_back(i);
    } else {
        // An unsorted grid is walked through its permutation, whose entries are point indices; the
        // scan's own order is not touched.
        std::unique_ptr<INaxGridArray::IndexArray> sorted(grid->sortPermutation());
        for (int k = 1; k <= n; ++k)
            if (data.isSet(sorted->get(k))) order.push_back(sorted->get(k));
    }
    int rowMin = 0, rowMax = -1, colMin = 0, colMax = -1;
    for (size_t k = 0; k < order.size(); ++k) {
        const NaxGridPoint cell = grid->at(order[k]);
        rowMin = k == 0 ? cell.row : std::min<int>(rowMin, cell.row);
        rowMax = k == 0 ? cell.row : std::max<int>(rowMax, cell.row);
        colMin = k == 0 ? cell.col : std::min<int>(colMin, cell.col);
        colMax = k == 0 ? cell.col : std::max<int>(colMax, cell.col);
    }
    ScanGrid& out = cloud.grid;
    // Without points the bounds would give 0 rows and 0 columns, so a 1 by 1 grid with no cells is
    // written instead.
    out.rows = order.empty() ? 1 : rowMax - rowMin + 1;
    out.columns = order.empty() ? 1 : colMax - colMin + 1;
    cloud.positions.reserve(3 * order.size());
    if (normals) cloud.normals.reserve(3 * order.size());
    if (colours) cloud.colours.reserve(3 * order.size());
    out.cells.reserve(order.size());
    for (int i : order) {
        double p[3];
        point_array_access::triple(positions, i, p);
        cloud.positions.insert(cloud.positions.end(), p, p + 3);
        if (normals) {
            point_array_access::triple(normals, i, p);
            cloud.normals.insert(cloud.normals.end(), p, p + 3);
        }
        if (colours) {
            float rgb[3];
            positions->getColorFloats(i, rgb);
            cloud.colours.insert(cloud.colours.end(), rgb, rgb + 3);
        }
        const NaxGridPoint cell = grid->at(i);
        // Reverses the split made on loading, counted from the cropped corner: with rowMin 2,
        // colMin 3 and 5 columns, the cell at row 4, column 6 becomes 2 * 5 + 3 = 13.
        out.cells.push_back(static_cast<std::uint32_t>(cell.row - rowMin) *
                                static_cast<std::uint32_t>(out.columns) +
                            static_cast<std::uint32_t>(cell.col - colMin));
    }
    if (colours) {
        const ScanColourType type = scan.colourType();
        // Colours can be in use while the type is None; Float is written then, so that the type
        // agrees with the data.
        cloud.colourType = type == ScanColourType::None ? ScanColourType::Float : type;
    }
    // The centre is copied below in any case, but the flag is set only for one that was not
    // assumed. A cloud with neither flag set loads as assumed again.
    out.hasScanner = scan.scanType() == IScan::kFromCentre && !scan.centreAssumed();
    const NaxVector centre = scan.centre();
    out.scanner[0] = centre.x;
    out.scanner[1] = centre.y;
    out.scanner[2] = centre.z;
    out.hasViewDirection = scan.scanType() == IScan::kAlongDirection;
    const NaxVector view = scan.direction();
    out.viewDirection[0] = view.x;
    out.viewDirection[1] = view.y;
    out.viewDirection[2] = view.z;
    ScannerFrame frame;
    scan.scannerFrame(frame);
    for (int axis = 0; axis < 3; ++axis)
        for (int k = 0; k < 3; ++k)
            out.axes[3 * axis + k] = frame.axes.element(k, axis);
}
