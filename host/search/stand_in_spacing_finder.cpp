#include "host/search/stand_in_spacing_finder.h"

#include <cmath>
#include <vector>

#include "data/points/real_p_array.h"
#include "frame/query_context.h"
#include "host/search/point_index.h"
#include "host_api/inax_points.h"
#include "runtime/bit_vector.h"

bool StandInSpacingFinder::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<IPointSpacingFinder*>(this),
                              IPointSpacingFinder::kInterfaceName);
}

INaxUnknown* StandInSpacingFinder::create(void** iface) {
    auto* finder = new StandInSpacingFinder;
    *iface = static_cast<IPointSpacingFinder*>(finder);
    return static_cast<IPointSpacingFinder*>(finder);
}

double StandInSpacingFinder::spacing(int) {
    if (!points_ || !points_->positions()) return 0.0;
    RealPArray* positions = points_->positions();
    const BitVector* deleted = points_->deletedBits();
    const int n = points_->pointCount();
    std::vector<double> xyz(3 * static_cast<size_t>(n > 0 ? n : 0), 0.0);
    std::vector<int> live;
    for (int i = 1; i <= n; ++i) {
        double* p = &xyz[3 * static_cast<size_t>(i - 1)];
        if (deleted && deleted->isSet(i)) continue;
        if (!positions->getDoubles(i, p)) continue;
        live.push_back(i);
    }
    PointIndex index;
    index.build(xyz.data(), n, live);
    if (index.size() < 2) return 0.0;

    std::vector<int> candidates;
    for (int id : live)
        if (index.contains(id)) candidates.push_back(id);
    const size_t count = candidates.size();
    const size_t samples = count < static_cast<size_t>(kSamples) ? count : kSamples;
    NeighbourList list;
    double sum = 0.0;
    int used = 0;
    for (size_t s = 0; s < samples; ++s) {
        const int id = candidates[s * count / samples];
        if (!index.findNearest(id, 2, list) || list.size() < 2) continue;
        sum += std::sqrt(list[1].squaredDistance);
        ++used;
    }
    return used > 0 ? sum / used : 0.0;
}
