/*
 * Picks a limited subset of points whose normals cover the directions evenly. The caller hands
 * over the arrays and bit vectors with setPoints and the limits with addSettings; sample then
 * sorts the finite points into direction classes, shares the count among the classes and marks the
 * picks in the caller's own bit vector, which it also returns.
 */
#include "host/registration/stand_in_ref_set_sampler.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "data/points/ireal_p_array.h"
#include "frame/query_context.h"
#include "geometry/nax_vector.h"
#include "runtime/bit_vector.h"

namespace {

// The cube-map cell of a unit direction, k x k cells per face.
int directionClass(const NaxVector& n, int k) {
    const double ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    int face;
    double u, v, m;
    // Ties go to x, then y, so a direction on a cube edge always lands on the same face.
    if (ax >= ay && ax >= az) {
        face = n.x > 0 ? 0 : 1;
        m = ax;
        u = n.y;
        v = n.z;
    } else if (ay >= az) {
        face = n.y > 0 ? 2 : 3;
        m = ay;
        u = n.x;
        v = n.z;
    } else {
        face = n.z > 0 ? 4 : 5;
        m = az;
        u = n.x;
        v = n.y;
    }
    const auto cell = [k, m](double t) {
        // Maps t / m from -1..1 to 0..k - 1. With k = 2, 0.5 gives cell 1, and 1.0 gives 2, which
        // the clamp brings back to 1.
        return std::clamp(static_cast<int>((t / m + 1.0) * 0.5 * k), 0, k - 1);
    };
    return (face * k + cell(u)) * k + cell(v);
}

}  // namespace

bool StandInRefSetSampler::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IAlignmentRefSetSampler*>(this),
                              IAlignmentRefSetSampler::kInterfaceName);
}

void StandInRefSetSampler::setPoints(IRealPArray* positions, IRealPArray* normals,
                                     BitVector* chosen, BitVector* candidates) {
    // Plain pointers without ownership: the objects must outlive the later sample call.
    positions_ = positions;
    normals_ = normals;
    chosen_ = chosen;
    candidates_ = candidates;
}

void StandInRefSetSampler::addSettings(int count, int directionClasses) {
    // Repeated calls combine: 500 followed by 200 leaves 200, while the class count keeps its
    // largest value. A negative count_ means that no limit has been set.
    count_ = count_ < 0 ? count : std::min(count_, count);
    classes_ = std::max(classes_, directionClasses);
}

BitVector* StandInRefSetSampler::sample() {
    if (!positions_ || !chosen_) return nullptr;
    chosen_->clearAll();
    if (candidates_) candidates_->clearAll();
    const int n = positions_->size();
    // Normals that don't cover each point are ignored altogether, and the points then form one
    // class.
    const bool withNormals = normals_ && normals_->size() >= n && classes_ > 0;
    // For 100 classes the root of 16.7 rounds to 4, giving 96 cells.
    const int k =
        withNormals ? std::max(1, static_cast<int>(std::lround(std::sqrt(classes_ / 6.0)))) : 1;
    // Class 0 holds the points without a known normal; class c + 1 the cell c.
    std::vector<std::vector<int>> classes(withNormals ? static_cast<std::size_t>(6 * k * k + 1)
                                                      : 1);
    for (int i = 1; i <= n; ++i) {
        NaxVector p;
        positions_->get(i, p);
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) continue;
        if (candidates_) candidates_->set(i);
        int c = 0;
        if (withNormals) {
            NaxVector m;
            normals_->get(i, m);
            if (std::isfinite(m.x) && std::isfinite(m.y) && std::isfinite(m.z) &&
                m.lengthSquared() > 0.0)
                c = 1 + directionClass(m, k);
        }
        classes[static_cast<std::size_t>(c)].push_back(i);
    }
    // Equal shares, the share of a small class passed on to the others.
    std::vector<std::size_t> order;
    for (std::size_t c = 0; c < classes.size(); ++c)
        if (!classes[c].empty()) order.push_back(c);
    // Smallest first, so that what a small class can't use is still there for the larger ones; the
    // index breaks ties to keep the result repeatable.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return classes[a].size() != classes[b].size() ? classes[a].size() < classes[b].size()
                                                      : a < b;
    });
    long long left = count_ < 0 ? static_cast<long long>(n) : count_;
    std::size_t remaining = order.size();
    for (std::size_t c : order) {
        const std::vector<int>& members = classes[c];
        // For a count of 10 and classes of 2, 3 and 20 the shares are 3, 4 and 5, and 2, 3 and 5
        // points are taken.
        const long long share = left / static_cast<long long>(remaining--);
        const long long take = std::min<long long>(share, static_cast<long long>(members.size()));
        // Evenly spread over the class's members in index order.
        for (long long j = 0; j < take; ++j) {
            // The middle of each of `take` equal stretches: 3 out of 10 members gives 1, 5 and 8.
            // As take never exceeds the size, no member repeats.
            const std::size_t at = static_cast<std::size_t>(
                (2 * j + 1) * static_cast<long long>(members.size()) / (2 * take));
            chosen_->set(members[at]);
        }
        left -= take;
    }
    return chosen_;
}
