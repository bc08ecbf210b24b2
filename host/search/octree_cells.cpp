/*
 * Sorts points into the cells of a cube and answers questions about those cells with bit
 * arithmetic on their keys. The build methods differ in how they pick points, depth and cube; each
 * ends in buildOver, which fixes the cube, gives each point a Morton code and sorts by it.
 * Look-ups then need only the sorted codes, the point order and the depth, so they must follow a
 * build; before one they find no points.
 */
#include "host/search/octree_cells.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "host/search/point_index.h"

namespace {

// Spreads the low 10 bits of v to every third bit (bit b to bit 3 b).
inline std::uint32_t spreadBits(std::uint32_t v) {
    // Keeping 10 bits bounds the result to bits 0..27, so three interleaved axes stay below a
    // sentinel at bit 30. For example 5 (bits 0 and 2) becomes 65 (bits 0 and 6).
    v &= 0x3ffu;
    v = (v | (v << 16)) & 0x30000ffu;
    v = (v | (v << 8)) & 0x300f00fu;
    v = (v | (v << 4)) & 0x30c30c3u;
    v = (v | (v << 2)) & 0x9249249u;
    return v;
}

// The inverse of spreadBits: gathers every third bit (bit 3 b to bit b).
inline std::uint32_t gatherBits(std::uint32_t v) {
    // The mask drops the other two axes' bits, so a caller may pass a whole Morton number shifted
    // down to the axis it wants.
    v &= 0x9249249u;
    v = (v | (v >> 2)) & 0x30c30c3u;
    v = (v | (v >> 4)) & 0x300f00fu;
    v = (v | (v >> 8)) & 0x30000ffu;
    v = (v | (v >> 16)) & 0x3ffu;
    return v;
}

constexpr std::uint32_t kAxisBits = 0x9249249u;  // bits 0, 3, 6, ...: axis 0 of a Morton number

}  // namespace

// Counts up from 1 until 4^depth reaches the count: 1000 points give 5, since 4^4 = 256 is too few
// and 4^5 = 1024 is enough. A count of 0 gives 1.
int OctreeCells::depthForCount(int count, int maxDepth) {
    maxDepth = std::clamp(maxDepth, 1, kMaxDepth);
    int depth = 1;
    while (depth < maxDepth && (std::int64_t{1} << (2 * depth)) < count)
        ++depth;
    return depth;
}

void OctreeCells::build(const double* xyz, int n, int maxDepth) {
    // The depth follows the number of points that survive the filter, not n, so non-finite points
    // do not deepen the tree.
    const std::vector<int> ids = indexablePointIds(xyz, n, nullptr);
    buildOver(xyz, n, ids, depthForCount(static_cast<int>(ids.size()), maxDepth));
}

void OctreeCells::build(const double* xyz, int n, std::span<const int> liveIds, int maxDepth) {
    const std::vector<int> ids = indexablePointIds(xyz, n, &liveIds);
    buildOver(xyz, n, ids, depthForCount(static_cast<int>(ids.size()), maxDepth));
}

void OctreeCells::buildAtDepth(const double* xyz, int n, std::span<const int> liveIds, int depth) {
    const std::vector<int> ids = indexablePointIds(xyz, n, &liveIds);
    buildOver(xyz, n, ids, std::clamp(depth, 1, kMaxFixedDepth));
}

void OctreeCells::buildInCube(const double* xyz, int n, std::span<const int> liveIds, int depth,
                              double side) {
    const std::vector<int> ids = indexablePointIds(xyz, n, &liveIds);
    buildOver(xyz, n, ids, std::clamp(depth, 1, kMaxFixedDepth), side);
}

void OctreeCells::buildOver(const double* xyz, int n, const std::vector<int>& ids, int depth,
                            double side) {
    const std::size_t count = ids.size();
    depth_ = depth;

    double low[3] = {0.0, 0.0, 0.0};
    double high[3] = {0.0, 0.0, 0.0};
    for (std::size_t j = 0; j < count; ++j) {
        // Point numbers start at 1 while the coordinates start at 0.
        const double* p = xyz + 3 * static_cast<std::size_t>(ids[j] - 1);
        for (int a = 0; a < 3; ++a) {
            if (j == 0 || p[a] < low[a]) low[a] = p[a];
            if (j == 0 || p[a] > high[a]) high[a] = p[a];
        }
    }
    double extent = 0.0;
    for (int a = 0; a < 3; ++a) {
        centre_[a] = low[a] + (high[a] - low[a]) * 0.5;
        extent = std::max(extent, high[a] - low[a]);
    }
    // A fixed cube replaces the fitted one entirely; points beyond it are later clamped into its
    // border cells.
    if (side > 0.0) {
        for (int a = 0; a < 3; ++a)
            centre_[a] = 0.0;
        extent = side;
    }
    // A little room so that the highest points fall inside the last cell.
    length_ = extent + extent * 1e-9;
    unitsPerModel_ = static_cast<double>(kUnitsPerSide) / length_;
    // Catches a zero length, whose scale is infinite, as well as lengths so extreme that the
    // length or the scale overflows.
    if (!(length_ > 0.0) || !std::isfinite(length_) || !std::isfinite(unitsPerModel_)) {
        length_ = 1.0;
        unitsPerModel_ = static_cast<double>(kUnitsPerSide);
    }
    unitScale_ = unitsPerModel_ / 1024.0;
    for (int a = 0; a < 3; ++a)
        corner_[a] = centre_[a] - length_ * 0.5;

    // One entry more than n lets a point number index directly; entry 0 and the points left out
    // keep -1.
    codeOf_.assign(n > 0 && xyz != nullptr ? static_cast<std::size_t>(n) + 1 : 1, -1);
    std::vector<std::uint64_t> keyed(count);
    for (std::size_t j = 0; j < count; ++j) {
        std::int64_t u[3];
        unitCoordinates(xyz + 3 * static_cast<std::size_t>(ids[j] - 1), u);
        const std::uint32_t code = codeOf(u);
        codeOf_[static_cast<std::size_t>(ids[j])] = static_cast<int>(code);
        // The code sits in the upper half, where sortByCode reads its digits, and the point number
        // travels along in the lower half.
        keyed[j] = (std::uint64_t{code} << 32) | static_cast<std::uint32_t>(ids[j]);
    }
    sortByCode(keyed, depth_);  // the values are in ascending point number
    sortedCodes_.resize(count);
    order_.resize(count);
    for (std::size_t j = 0; j < count; ++j) {
        sortedCodes_[j] = static_cast<std::uint32_t>(keyed[j] >> 32);
        order_[j] = static_cast<int>(keyed[j] & 0xffffffffu);
    }
}

// Expects coordinates already within 0..2^24 - 1. At depth 2, cells (3, 1, 0) give Morton bits 9 +
// 2 = 11, and the sentinel 64 makes the key 75.
std::uint32_t OctreeCells::codeOf(const std::int64_t u[3]) const {
    const int shift = kUnitBits - depth_;
    const std::uint32_t sentinel = std::uint32_t{1} << (3 * depth_);
    return sentinel | spreadBits(static_cast<std::uint32_t>(u[0] >> shift)) |
           (spreadBits(static_cast<std::uint32_t>(u[1] >> shift)) << 1) |
           (spreadBits(static_cast<std::uint32_t>(u[2] >> shift)) << 2);
}

int OctreeCells::cellCodeAt(const double* position) const {
    if (!position || pointCount() == 0) return -1;
    std::int64_t u[3];
    for (int a = 0; a < 3; ++a) {
        // Inside the cube: 0 <= units < 2^24 (NaN fails both tests).
        const double units = std::floor((position[a] - corner_[a]) * unitsPerModel_);
        // The range is tested while the value is still a double, because converting one too large
        // for the integer type is undefined. Unlike unitCoordinates, this rejects outside
        // positions instead of clamping them.
        if (!(units >= 0.0) || !(units < static_cast<double>(kUnitsPerSide))) return -1;
        u[a] = static_cast<std::int64_t>(units);
    }
    return static_cast<int>(codeOf(u));
}

void OctreeCells::sortByCode(std::vector<std::uint64_t>& keyed, int depth) {
    // Least-significant-digit radix sort on the Morton bits of the code (the
    // sentinel bit above them is the same in every code); every pass is
    // stable.
    std::vector<std::uint64_t> buffer(keyed.size());
    // Depth 8 has 24 Morton bits and takes three passes; depth 10 has 30 and takes four.
    const int mortonBits = 3 * depth;
    for (int bit = 0; bit < mortonBits; bit += 8) {
        // Counts go one place up, so after the running sum starts[d] is the first slot for digit
        // d.
        std::size_t starts[257] = {};
        const int shift = 32 + bit;
        for (std::uint64_t v : keyed)
            ++starts[((v >> shift) & 0xffu) + 1];
        for (int b = 0; b < 256; ++b)
            starts[b + 1] += starts[b];
        for (std::uint64_t v : keyed)
            buffer[starts[(v >> shift) & 0xffu]++] = v;
        // After each pass the result is back in keyed, whatever the number of passes.
        keyed.swap(buffer);
    }
}

void OctreeCells::unitCoordinates(const double* point, std::int64_t out[3]) const {
    for (int a = 0; a < 3; ++a) {
        const double u = std::floor((point[a] - corner_[a]) * unitsPerModel_);
        if (!(u > 0.0)) {
            out[a] = 0;  // also NaN
        } else if (u >= static_cast<double>(kUnitsPerSide - 1)) {
            // Infinity also lands here, before the conversion below could see it.
            out[a] = kUnitsPerSide - 1;
        } else {
            out[a] = static_cast<std::int64_t>(u);
        }
    }
}

int OctreeCells::cellCode(int id) const {
    if (id < 0 || static_cast<std::size_t>(id) >= codeOf_.size()) return -1;
    return codeOf_[static_cast<std::size_t>(id)];
}

int OctreeCells::pointAt(int position) const {
    if (position < 0 || position >= pointCount()) return -1;
    return order_[static_cast<std::size_t>(position)];
}

int OctreeCells::levelOf(int key) const {
    if (key == 0) return depth_ + 1;
    if (key < 0) return -1;
    // The top set bit is the sentinel, so it must stand at a multiple of 3 no higher than 3 *
    // depth_. At depth 8, key 75 has it at bit 6, which gives level 6; key 16 has it at bit 4 and
    // is refused.
    const int top = std::bit_width(static_cast<unsigned>(key)) - 1;
    if (top % 3 != 0 || top / 3 > depth_) return -1;
    return depth_ - top / 3;
}

int OctreeCells::firstInCell(int key) const {
    if (key == 0) return pointCount() > 0 ? 0 : -1;
    const int level = levelOf(key);
    if (level < 0) return -1;
    // The finest codes under a cell form the half-open range low..high: at depth 2, key 9 is at
    // level 1 and covers 72..79. The arithmetic is 64-bit because high can reach 2^31 at depth 10,
    // past an int.
    const std::uint64_t low = static_cast<std::uint64_t>(key) << (3 * level);
    const std::uint64_t high = (static_cast<std::uint64_t>(key) + 1) << (3 * level);
    const auto at = std::lower_bound(sortedCodes_.begin(), sortedCodes_.end(), low);
    // A first code at or beyond high belongs to a later cell, so this one is empty.
    if (at == sortedCodes_.end() || *at >= high) return -1;
    return static_cast<int>(at - sortedCodes_.begin());
}

int OctreeCells::step(int key, int axis, int delta) const {
    if (key <= 0 || axis < 0 || axis > 2) return -1;
    const int level = levelOf(key);
    if (level < 0) return -1;
    const int bitsPerAxis = depth_ - level;
    const std::uint32_t sentinel = std::uint32_t{1} << (3 * bitsPerAxis);
    const std::uint32_t morton = static_cast<std::uint32_t>(key) ^ sentinel;
    // Signed arithmetic lets a step down from 0 show up as -1 instead of wrapping round.
    const std::int64_t c = static_cast<std::int64_t>(gatherBits(morton >> axis)) + delta;
    if (c < 0 || c >= (std::int64_t{1} << bitsPerAxis)) return -1;
    // Only the stepped axis is rewritten. Key 75, cells (3, 1, 0), stepped up on axis 1 keeps 9,
    // gains 16 and becomes 89, cells (3, 2, 0).
    const std::uint32_t others = morton & ~(kAxisBits << axis);
    return static_cast<int>(sentinel | others |
                            (spreadBits(static_cast<std::uint32_t>(c)) << axis));
}

int OctreeCells::pairedCell(int key) const {
    if (key == 0) return 0;
    const int level = levelOf(key);
    if (level < 0) return -1;
    const std::uint32_t sentinel = std::uint32_t{1} << (3 * (depth_ - level));
    // Flipping every bit below the sentinel mirrors all three coordinates at once: key 75, cells
    // (3, 1, 0), becomes 116, cells (0, 2, 3). Pairing twice gives the key back, and key 1 pairs
    // with itself.
    return static_cast<int>(static_cast<std::uint32_t>(key) ^ (sentinel - 1));
}
