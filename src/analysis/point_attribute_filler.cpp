#include "analysis/point_attribute_filler.h"

#include "data/attributes/attribute_filling.h"
#include "data/points/real_p_array.h"
#include "frame/iptr.h"
#include "frame/query_context.h"
#include "host_api/icomplex0d.h"
#include "host_api/ipt_nbhd.h"
#include "modifiers/complex0d_modifier.h"
#include "modifiers/host_object.h"

namespace {

// The neighbour counts the four radii of the modifier are set from.
constexpr int kNeighbourCounts[4] = {5, 30, 60, 120};

}  // namespace

bool Point_AttributeFiller::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IPoint_AttributeFiller*>(this),
                              IPoint_AttributeFiller::kInterfaceName);
}

void Point_AttributeFiller::apply(IPoint_Attribute* pointAttribute) {
    if (!pointAttribute) return;
    RealPArray* points = pointAttribute->points();
    INaxAttribute* attribute = QueryCast<INaxAttribute>(pointAttribute).get();
    if (!points || !attribute) return;
    const int n = points->size();

    // The points outside the selection stay out of the point set, so they
    // are neither neighbours nor centres.
    const BitVector* selection = attribute->selection();
    BitVector pending(n);
    BitVector exclusion(n);
    if (selection) {
        pending = *selection;
        exclusion.setAll(n);
        exclusion.andNot(*selection);
    } else {
        pending.setAll(n);
    }

    // Released in reverse order: the modifier (with its octree and the
    // neighbourhood it owns) before the point set, the point set before the
    // exclusion set it reads.
    IPtr<IComplex0D> set = newHostObject<IComplex0D>();
    if (!set || !set->init(points, &exclusion, nullptr, 0)) return;
    IPtr<Complex0D_Modifier> modifier(new Complex0D_Modifier(set.get()));
    if (!modifier->buildOctree() || !modifier->octree()) return;
    modifier->setRadiiFromCounts(kNeighbourCounts[0], kNeighbourCounts[1], kNeighbourCounts[2],
                                 kNeighbourCounts[3]);
    IPtNbhd* nbhd = modifier->nbhd(scaleIndex_);
    if (!nbhd) return;

    fillPending(attribute, pending, defaultValue_, [&](BitVector& filled) {
        for (int p = pending.nextSet(-1); p >= 0; p = pending.nextSet(p)) {
            const int count = nbhd->centre(p);
            NeighbourMean mean(attribute, filled);
            for (int j = 1; j <= count; ++j) {
                const int q = nbhd->member(j);
                if (q != p) mean.add(q);
            }
            mean.store(p, filled);
        }
    });
}
