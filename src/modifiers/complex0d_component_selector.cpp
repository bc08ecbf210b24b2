/*
 * Groups points that lie close together and turns the groups into point selections.
 * computeComponents rebuilds the union-find from the locator's neighbours; selectBySize calls it
 * when the distance changes and then reads the component weights. selectComponents computes
 * nothing itself and works on whatever grouping the last computation left.
 */
#include "modifiers/complex0d_component_selector.h"

#include <algorithm>

#include "data/points/real_p_array.h"
#include "frame/iptr.h"
#include "host_api/icomplex0d_locator.h"
#include "host_api/icomplex0d_locator_nbhd.h"
#include "host_api/inax_general_point_selection.h"
#include "modifiers/host_object.h"
#include "runtime/bit_vector.h"
#include "runtime/lum_union_find.h"

// The base is constructed first, so inPoints_ can already be read here. Without a point array the
// size is 1.
Complex0D_ComponentSelector::Complex0D_ComponentSelector(IComplex0D* input)
    : Complex0D_Modifier(input),
      unionFind_(std::make_unique<LumUnionFind>((inPoints_ ? inPoints_->size() : 0) + 1)) {}

Complex0D_ComponentSelector::~Complex0D_ComponentSelector() = default;

void Complex0D_ComponentSelector::prepare(const BitVector* selection) {
    // Repeated calls can only shrink the working points, as each selection is intersected with
    // what is left. A null or empty selection changes nothing.
    if (workingSelection_ && selection && selection->getNumSet() > 0)
        *workingSelection_ &= *selection;
    buildLocator();
}

void Complex0D_ComponentSelector::computeComponents(double d) {
    LumUnionFind& components = *unionFind_;
    components.reset();
    // At least 1, so that the share below never divides by zero.
    const int n = std::max(workingSelection_ ? workingSelection_->getNumSet() : 0, 1);
    const float share = 1.0f / static_cast<float>(n);
    const int count = std::min(inPoints_ ? inPoints_->size() : 0, components.count());
    // Every point gets the share, not only the working ones. With 200 working points each weighs
    // 0.005.
    for (int id = 1; id <= count; ++id)
        components.setWeight(id, share);
    lastDistance_ = d;
    ++computations_;
    if (!workingSelection_ || !inPoints_) return;

    IPtr<IComplex0D_Locator::Nbhd> list = newHostObject<IComplex0D_Locator::Nbhd>();
    if (!list) return;
    list->bind(locator_.get(), d);
    // Squared distances are compared, which needs no root. For d = 2 the limit is 4, and points
    // exactly 2 apart still join.
    const float limit = static_cast<float>(d * d);
    // About a hundred reports per pass: every 10 points for n = 1000, every point below 200.
    const int step = std::max(1, n / 100);
    int done = 0;
    int next = step;
    beginReport();
    workingSelection_->forEachMember(0, [&](int p) {
        float a[3];
        inPoints_->getFloats(p, a);
        const int found = list->centre(p);
        for (int j = 1; j <= found; ++j) {
            const int q = list->member(j);
            // Pairs already joined through other points need no distance test; this also skips p
            // itself.
            if (q < 1 || q > count || components.isSameSet(p, q)) continue;
            float b[3];
            inPoints_->getFloats(q, b);
            const float dx = a[0] - b[0];
            const float dy = a[1] - b[1];
            const float dz = a[2] - b[2];
            if (dx * dx + dy * dy + dz * dz <= limit) components.unite(p, q);
        }
        if (++done >= next) {
            report(done, n);  // the pass cannot be cancelled
            next += step;
        }
        return true;
    });
    endReport();
}

void Complex0D_ComponentSelector::selectBySize(double d, double limit, BitVector* out) {
    if (!out) return;
    if (!locator_) buildLocator();
    // lastDistance_ starts at -1, so a first call with a distance of zero or more computes.
    if (d != lastDistance_) computeComponents(d);
    out->clearAll();
    if (!workingSelection_) return;
    LumUnionFind& components = *unionFind_;
    workingSelection_->forEachMember(0, [&](int p) {
        // With 200 working points and limit 0.05, a component of 8 weighs about 0.04 and is
        // selected, while one of 12 is not. The weights are rounded sums, so a limit exactly at k
        // / n may fall on either side.
        if (p <= components.count() && limit >= components.weight(p)) out->set(p);
        return true;
    });
}

void Complex0D_ComponentSelector::selectComponents(INaxUnknown* region, BitVector* out) {
    if (!region || !out || !workingSelection_ || !inPoints_) return;
    QueryCast<INaxGeneralPointSelection> selection(region);
    if (!selection) return;
    const bool remove = selection->mode() == INaxGeneralPointSelection::kRemove;
    LumUnionFind& components = *unionFind_;
    const int count = components.count();
    BitVector touched(10);
    // Two passes are needed because the point inside the region may come late: if 3 and 8 form a
    // component and only 8 is inside, 3 has been passed before the component is marked. The marks
    // are set at the representative that find returns.
    workingSelection_->forEachMember(0, [&](int p) {
        if (p > count) return false;
        NaxVector position;
        inPoints_->get(p, position);
        if (selection->contains(position.x, position.y, position.z))
            touched.set(components.find(p));
        return true;
    });
    workingSelection_->forEachMember(0, [&](int p) {
        if (p > count) return false;
        if (!touched.isSet(components.find(p))) return true;
        if (remove) {
            out->clear(p);
        } else {
            out->set(p);
        }
        return true;
    });
}
