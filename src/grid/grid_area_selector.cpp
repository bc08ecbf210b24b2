/*
 * Splits the candidate points into connected regions, gives each point its region's area and
 * selects the points of regions no larger than a threshold. setScan measures once, with the
 * selection as candidates or, if that is empty, the valid points; measuring also clears the
 * selection. After that, select can run with one threshold after another, and restore writes all
 * candidates back. The selection is held by pointer, so it must outlive these calls.
 */
#include "grid/grid_area_selector.h"

#include "data/points/ireal_p_array.h"
#include "frame/query_context.h"
#include "geometry/nax_vector.h"
#include "host_api/iscan.h"

bool Grid_AreaSelector::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IGrid_AreaSelector*>(this),
                              IGrid_AreaSelector::kInterfaceName) ||
           Grid_Modifier::queryInterface(name, context, this, flag);
}

bool Grid_AreaSelector::setScan(INaxUnknown* scan, BitVector* selection) {
    // The selection is written later: a null one is refused.
    if (!selection || !bindScan(scan)) return false;
    selection_ = selection;
    candidates_ = selection->getNumSet() > 0 ? *selection : *valid_;
    takeScanProgress();
    measureRegions();
    return true;
}

float Grid_AreaSelector::regionArea(int point) const {
    return point > 0 && point < regionArea_.size() ? regionArea_.get(point) : 0.0f;
}

double Grid_AreaSelector::quadArea(int point) {
    int c[4];
    scan_->quadCorners(point, c);
    double xyz[4][3];
    for (int k = 0; k < 4; ++k)
        position(c[k], xyz[k]);
    auto at = [&](int k) { return NaxVector(xyz[k][0], xyz[k][1], xyz[k][2]); };
    // A triangle with a missing corner adds nothing.
    auto triangle = [&](int a, int b, int d) {
        if (c[a] <= 0 || c[b] <= 0 || c[d] <= 0) return 0.0;
        return (at(b) - at(a)).cross(at(d) - at(a)).length();
    };
    // Each cross product is twice a triangle's area, hence the half: a unit square gives 0.5 * (1
    // + 1) = 1.
    return 0.5 * (triangle(0, 1, 2) + triangle(0, 2, 3));
}

void Grid_AreaSelector::measureRegions() {
    const int n = points_->size();
    // One extra element lets point numbers from 1 to n index the array directly.
    regionArea_ = NaxMM::Array<float, NaxMM::Splitter<float>>(n + 1);
    totalArea_ = 0;
    IPtr<INaxGridUtil> util = freshGridUtil(nullptr);
    selection_->clearAll();
    if (!util) return;
    BitVector remaining(candidates_);
    BitVector region;
    for (int seed = remaining.nextSet(0); seed > 0; seed = remaining.nextSet(0)) {
        util->connectedRegion(seed, candidates_, region);
        double area = 0;
        region.forEachMember(1, [&](int p) {
            area += quadArea(p);
            return true;
        });
        // A second pass is needed because the area is complete only after the first.
        region.forEachMember(1, [&](int p) {
            if (p <= n) regionArea_.set(p, static_cast<float>(area));
            return true;
        });
        remaining.andNot(region);
        // Makes sure the loop moves on even if the region lacks its seed.
        remaining.clear(seed);
        totalArea_ += static_cast<float>(area);
    }
}

void Grid_AreaSelector::select(double threshold) {
    if (!scan_) return;
    selection_->clearAll();
    candidates_.forEachMember(1, [&](int p) {
        // A region exactly at the threshold is selected; a negative threshold selects nothing.
        if (regionArea(p) <= threshold) selection_->set(p);
        return true;
    });
}

void Grid_AreaSelector::restore() {
    if (scan_) *selection_ = candidates_;
}
