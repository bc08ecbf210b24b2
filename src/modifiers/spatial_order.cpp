#include "modifiers/spatial_order.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "data/points/real_p_array.h"

namespace {

constexpr int kBitsPerAxis = 11;
constexpr std::uint32_t kCells = 1u << kBitsPerAxis;

// The 11 low bits of v spread to every third bit.
std::uint64_t spread(std::uint32_t v) {
    std::uint64_t x = v & (kCells - 1);
    x = (x | (x << 16)) & 0x00000000FF0000FFull;
    x = (x | (x << 8)) & 0x000000F00F00F00Full;
    x = (x | (x << 4)) & 0x00000C30C30C30C3ull;
    x = (x | (x << 2)) & 0x0000249249249249ull;
    return x;
}

}  // namespace

void sortSpatially(const RealPArray& points, std::vector<int>& ids) {
    if (ids.size() < 2) return;
    // Read as doubles: floats keep steps of 0.5 m at 6e6, which would put a
    // cloud far from zero into a handful of cells and lose the order.
    double lo[3] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
                    std::numeric_limits<double>::max()};
    double hi[3] = {-lo[0], -lo[1], -lo[2]};
    for (int id : ids) {
        double p[3] = {0.0, 0.0, 0.0};
        points.getDoubles(id, p);
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) continue;
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], p[a]);
            hi[a] = std::max(hi[a], p[a]);
        }
    }
    double scale[3];
    for (int a = 0; a < 3; ++a) {
        const double extent = hi[a] - lo[a];
        scale[a] = extent > 0.0 && std::isfinite(extent) ? (kCells - 1) / extent : 0.0;
    }
    // Key above the number: 33 key bits and 31 number bits fill 64.
    constexpr std::uint64_t kLast = std::uint64_t{1} << (3 * kBitsPerAxis);
    std::vector<std::uint64_t> packed(ids.size());
    for (std::size_t j = 0; j < ids.size(); ++j) {
        double p[3] = {0.0, 0.0, 0.0};
        points.getDoubles(ids[j], p);
        std::uint64_t key = kLast - 1;
        if (std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2])) {
            std::uint32_t c[3];
            for (int a = 0; a < 3; ++a) {
                const double t = (p[a] - lo[a]) * scale[a];
                c[a] = static_cast<std::uint32_t>(std::clamp(t, 0.0, double(kCells - 1)));
            }
            key = spread(c[0]) | spread(c[1]) << 1 | spread(c[2]) << 2;
        }
        packed[j] = key << 31 | static_cast<std::uint32_t>(ids[j]);
    }
    std::sort(packed.begin(), packed.end());
    for (std::size_t j = 0; j < ids.size(); ++j)
        ids[j] = static_cast<int>(packed[j] & 0x7FFFFFFFu);
}
