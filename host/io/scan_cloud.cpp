/*
 * Counts, empties and checks a scan held in memory, and gives writers a mask filter and a colour
 * conversion. The per-point arrays run in parallel, three entries per point, and isConsistent
 * measures the optional ones against the positions.
 */
#include "host/io/scan_cloud.h"

#include <cmath>

std::size_t ScanLineRecords::pointsOnNoLine() const {
    std::size_t count = 0;
    // Looks at the scan number of each triple: {1, 4, 0, 0, 0, 0} holds two points and gives 1.
    for (std::size_t i = 0; i < records.size(); i += 3)
        count += records[i] == 0;
    return count;
}

void ScanCloud::clear() {
    positions.clear();
    normals.clear();
    colours.clear();
    colourType = ScanColourType::None;
    normalsOriented = false;
    normalCodes = false;
    grid = ScanGrid();
    faces.clear();
    scanLines = ScanLineRecords();
}

bool ScanCloud::isConsistent() const {
    if (positions.size() % 3 != 0) return false;
    if (!normals.empty() && normals.size() != positions.size()) return false;
    if (!colours.empty() && colours.size() != positions.size()) return false;
    if (faces.size() % 3 != 0) return false;
    for (std::int32_t v : faces)
        if (v < 0 || static_cast<std::size_t>(v) >= size()) return false;
    if (hasScanLines() && scanLines.records.size() != positions.size()) return false;
    if (!hasGrid()) return true;
    if (grid.columns <= 0 || grid.cells.size() != size()) return false;
    if (grid.hasViewDirection) {
        const double* v = grid.viewDirection;
        const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        // Written as !(length > 0.0) so that a NaN length is refused along with zero.
        if (grid.hasScanner || !(length > 0.0) || !std::isfinite(length)) return false;
    }
    // Widened before multiplying: 100000 x 100000 cells would overflow an int.
    const std::uint64_t cellCount = std::uint64_t(grid.rows) * std::uint64_t(grid.columns);
    for (std::uint32_t cell : grid.cells)
        if (cell >= cellCount) return false;
    return true;
}

ScanPointFilter keepMaskFilter(const std::vector<bool>& mask) {
    return [&mask](std::size_t i) { return i < mask.size() && mask[i]; };
}

unsigned char colourToByte(float channel) {
    if (!(channel > 0.0f)) return 0;  // also NaN
    if (channel >= 1.0f) return 255;
    // 0.5 gives 127.5, which lround takes away from zero to 128.
    return static_cast<unsigned char>(std::lround(channel * 255.0f));
}
