/*
 * Draws a random sample that favours sharply curved points, in three steps: thin the grid evenly
 * into candidates, keep the heaviest of them in a heap, then pick from those by chance. setScan
 * must succeed before sample, and result then hands out the set that sample fills.
 */
#include "grid/grid_curvature_sampler.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <vector>

#include "data/points/ireal_p_array.h"
#include "frame/query_context.h"
#include "geometry/nax_vector.h"
#include "grid/keyed_heap.h"
#include "host_api/iscan.h"
#include "runtime/lum_random.h"

bool Grid_CurvatureSampler::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IGrid_CurvatureSampler*>(this),
                              IGrid_CurvatureSampler::kInterfaceName) ||
           Grid_Modifier::queryInterface(name, context, this, flag);
}

bool Grid_CurvatureSampler::setScan(INaxUnknown* scan) {
    if (!bindScan(scan)) return false;
    takeScanProgress();
    return true;
}

BitVector* Grid_CurvatureSampler::result() {
    return scan_ ? &selection_ : lumEmptyBitVector();
}

void Grid_CurvatureSampler::sample(int count) {
    if (!scan_ || !valid_ || !points_ || count <= 0) return;
    const long long total = points_->size();
    const long long valid = valid_->getNumSet();
    // Of 1000 points with 900 valid, t is 800; a count of 5 gives s = 320, so the accumulator lets
    // through two in five eligible points. When t is 0, all of them pass.
    const long long t = std::max(0LL, 2 * valid - total);
    const long long s = std::min(64LL * count, t);
    long long accumulator = t / 2;
    // The seed depends on the point count alone, not on the time.
    LumRandom random(static_cast<int>(total));
    std::vector<KeyedRecord> candidates;
    candidates.reserve(21);

    GridWalk window(grid_, valid_, 3);
    if (!window.ok()) return;
    auto at = [&](int p) {
        NaxVector v;
        points_->get(p, v);
        return v;
    };
    for (window->begin(0); !window->atEnd(0); window->next(1)) {
        const int length = window->rowLength();
        const int *later = window->row(0), *middle = window->row(1), *earlier = window->row(2);
        // The end columns are left out because both side neighbours are read.
        for (int j = 1; j + 1 < length; ++j) {
            if (!window->isValid(j, 1) || !window->isValid(j, 0) || !window->isValid(j, 2) ||
                !window->isValid(j - 1, 1) || !window->isValid(j + 1, 1))
                continue;
            accumulator += s;
            if (accumulator < t) continue;
            accumulator -= t;
            const int p = middle[j];
            const NaxVector centre = at(p);
            // The order runs round the point, so consecutive entries enclose the four angles
            // summed below.
            const int around[4] = {later[j], middle[j - 1], earlier[j], middle[j + 1]};
            NaxVector u[4];
            bool coincident = false;
            for (int k = 0; k < 4; ++k) {
                const NaxVector d = at(around[k]) - centre;
                const double length2 = d.dot(d.x, d.y, d.z);
                if (!(length2 > 0)) coincident = true;
                u[k] = d.normalized();
            }
            // A neighbour at the point's own position has no direction.
            if (coincident) continue;
            double angles = 0;
            // Rounding can push the product of two unit vectors just past 1, where acos gives NaN.
            for (int k = 0; k < 4; ++k)
                angles += std::acos(std::clamp(dotProduct(u[k], u[(k + 1) % 4]), -1.0, 1.0));
            // On a flat grid four right angles leave 0. Four angles of 60 degrees leave 120
            // degrees, about 2.09. A saddle gives a negative value, hence fabs below.
            const double deficit = 2 * std::numbers::pi - angles;
            const double f = random.uniform(0.1, 1.0);
            candidates.push_back({p, std::sqrt(std::fabs(deficit)) * f * f});
        }
    }
    const int k = static_cast<int>(candidates.size());
    const int m = std::min(count, k);
    if (m == 0) return;
    // With 100 candidates and a count of 5, the heap keeps 40.
    const int heaviest = static_cast<int>(std::min(8LL * m, static_cast<long long>(k)));
    // The heap is the front part of candidates itself, so that vector must not grow from here on.
    std::span<KeyedRecord> heap(candidates.data(), static_cast<size_t>(heaviest));
    buildKeyedHeap(heap);
    // heap[0] is the lightest record kept, so a heavier candidate replaces it and is sifted into
    // place.
    for (int i = heaviest; i < k; ++i)
        if (candidates[size_t(i)].key > heap[0].key) {
            heap[0] = candidates[size_t(i)];
            siftDownKeyed(heap, 0);
        }
    // Each kept record gets in with a chance of m in heaviest, so the number picked is about m,
    // not exactly m.
    for (const KeyedRecord& record : heap)
        if (random.nextInt(heaviest) < m) selection_.set(record.index);
}
