/*
 * Keeps a second copy of the positions and normals of chosen points and trades it with the live
 * values on each swap. init fixes the subset and fills the saved arrays by walking it in ascending
 * order; swap repeats the same walk, so a running count is enough to find each point's saved
 * entry. The subset must therefore stay unchanged between the two.
 */
#include "tools/point_history_move.h"

#include "data/points/real_p_array.h"
#include "data/points/typed_p_arrays.h"
#include "frame/query_context.h"
#include "host_api/inax_points.h"
#include "tools/held_part.h"

namespace {

// Exchanges point i of `live` with entry k of `saved`, bit for bit.
void exchangeEntry(RealPArray& live, int i, RealPArray& saved, int k) {
    // Both entries are read before either is written, or one value would be lost. A double holds
    // any float exactly, so float arrays come through unchanged too.
    double a[3] = {0.0, 0.0, 0.0};
    double b[3] = {0.0, 0.0, 0.0};
    live.getDoubles(i, a);
    saved.getDoubles(k, b);
    live.setDoubles(i, b);
    saved.setDoubles(k, a);
}

}  // namespace

PointHistoryMove::~PointHistoryMove() {
    releaseHeld(positions_);
    releaseHeld(normals_);
}

bool PointHistoryMove::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<IPointHistoryMove*>(this),
                              IPointHistoryMove::kInterfaceName) ||
           matchInterfaceName(name, context, static_cast<IHistoryItem*>(this),
                              IHistoryItem::kInterfaceName);
}

bool PointHistoryMove::init(INaxPoints* points, const BitVector* subset) {
    // A step binds once; a second init is refused and leaves the first one's saved arrays in
    // place.
    if (!points || points_) return false;
    RealPArray* positions = points->positions();
    const int n = positions->size();
    points_ = points;
    if (subset) {
        // A private copy, so later changes to the caller's vector cannot shift the pairing of
        // members and entries.
        subset_ = std::make_unique<BitVector>(*subset);
        // Points count from 1, so bit 0 names none. With 10 points and bits 0, 4 and 12 set, only
        // 4 is left and one entry is saved.
        subset_->clear(0);
        if (subset_->lastIndex() > n) subset_->clearBits(n + 1, subset_->lastIndex());
    } else {
        subset_ = std::make_unique<BitVector>(n);
        subset_->setAll(n);
        // Without a subset, every point not deleted is taken: of 5 points with the second deleted,
        // 1, 3, 4 and 5 are saved as entries 1 to 4.
        subset_->andNot(*points->deletedBits());
    }
    const int count = subset_->getNumSet();
    positions_ = holdNew(positions->newArray(count + 1));
    RealPArray* normals = points->hasNormals() ? points->normals() : nullptr;
    // The normals are kept in an array of their own kind (float, unless the
    // set holds them as doubles), so that a swap gives back their bits.
    if (normals) {
        RealPArray* kept = normals->newArray(count + 1);
        normals_ = holdNew<RealPArray>(kept ? kept : new FloatPArray(count + 1));
    }
    subset_->forEachMember(1, [&](int i) {
        double p[3] = {0.0, 0.0, 0.0};
        positions->getDoubles(i, p);
        if (positions_) positions_->appendDoubles(p);
        if (normals_) {
            double v[3] = {0.0, 0.0, 0.0};
            normals->getDoubles(i, v);
            normals_->appendDoubles(v);
        }
        return true;
    });
    return true;
}

bool PointHistoryMove::swap(bool) {
    if (!points_) return false;
    RealPArray* positions = points_->positions();
    RealPArray* normals = points_->hasNormals() ? points_->normals() : nullptr;
    int k = 0;
    subset_->forEachMember(1, [&](int i) {
        // Counts members whose exchange is skipped as well, so the later ones still meet their own
        // entries.
        ++k;
        // The object may have fewer points than at init. With members 3, 7 and 9 and 8 points now,
        // 3 and 7 trade with entries 1 and 2, and 9 is left out.
        if (positions_ && k <= positions_->size() && i <= positions->size())
            exchangeEntry(*positions, i, *positions_, k);
        if (normals && normals_ && k <= normals_->size() && i <= normals->size())
            exchangeEntry(*normals, i, *normals_, k);
        return true;
    });
    return true;
}
