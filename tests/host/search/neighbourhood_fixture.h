#pragma once
// Shared pieces of the tests of the stand-in host's point set and
// neighbourhood search: clouds in the module's point arrays, new host objects
// by interface name, and the brute-force reference the searches must match.

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "data/points/typed_p_arrays.h"
#include "frame/host_hook.h"
#include "frame/lum_cstring.h"
#include "host_api/icomplex0d.h"
#include "support/paged_fixture.h"

namespace nbhd_test {

// A new host object by interface name, owned by the caller.
template <class I>
std::unique_ptr<I> lookUpNew() {
    const LumCString name = LumCString::borrowed(I::kInterfaceName);
    void* out = nullptr;
    lookupHostService(&name, &out);
    return std::unique_ptr<I>(static_cast<I*>(out));
}

// Positions of points 1..n as they read back from a float array.
struct Cloud {
    std::unique_ptr<FloatPArray> points = std::make_unique<FloatPArray>();
    std::vector<double> xyz;  // point i at [3 (i - 1)]

    int size() const { return static_cast<int>(xyz.size() / 3); }
    const double* at(int id) const { return xyz.data() + 3 * static_cast<std::size_t>(id - 1); }
    void add(double x, double y, double z) {
        const double p[3] = {x, y, z};
        points->appendDoubles(p);
        double back[3];
        points->getDoubles(points->size(), back);
        xyz.insert(xyz.end(), back, back + 3);
    }
};

inline Cloud randomCloud(int n, unsigned seed, double half = 5.0) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> coordinate(-half, half);
    Cloud c;
    for (int i = 0; i < n; ++i) {
        const double x = coordinate(random), y = coordinate(random), z = coordinate(random);
        c.add(x, y, z);
    }
    return c;
}

// An s x s x s lattice of spacing h: many points at exactly equal distances.
inline Cloud lattice(int s, double h) {
    Cloud c;
    for (int i = 0; i < s; ++i)
        for (int j = 0; j < s; ++j)
            for (int k = 0; k < s; ++k)
                c.add(i * h, j * h, k * h);
    return c;
}

inline double squaredDistance(const double* a, const double* b) {
    const double dx = a[0] - b[0];
    const double dy = a[1] - b[1];
    const double dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz;
}

// The reference list around member `centre`: the centre, then every other
// member within the radius (inclusive) by squared distance, then number;
// at most `keep` entries (all when keep < 0). `members` says which points
// take part (null: all).
inline std::vector<int> bruteForce(const Cloud& c, int centre, double radius,
                                   const std::vector<bool>* members, int keep = -1) {
    std::vector<std::pair<double, int>> found;
    const double r2 = radius * radius;
    for (int id = 1; id <= c.size(); ++id) {
        if (id == centre || (members && !(*members)[static_cast<std::size_t>(id)])) continue;
        const double d2 = squaredDistance(c.at(id), c.at(centre));
        if (d2 <= r2) found.emplace_back(d2, id);
    }
    std::sort(found.begin(), found.end());
    std::vector<int> ids{centre};
    for (const auto& [d2, id] : found)
        ids.push_back(id);
    if (keep >= 0 && static_cast<int>(ids.size()) > keep)
        ids.resize(static_cast<std::size_t>(keep));
    return ids;
}

}  // namespace nbhd_test
