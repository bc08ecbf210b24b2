/*
 * Projects points of a host set onto a feature, either to write the projections back or to select
 * points by their distance from it. Both paths ask the feature for its projection interface before
 * touching any output, then visit working points only and advance a progress stepper sized to that
 * visit.
 */
#include "modifiers/complex0d_feature_snapper.h"

#include <cfloat>

#include "data/points/real_p_array.h"
#include "frame/iptr.h"
#include "frame/query_context.h"
#include "geometry/nax_vector.h"
#include "host_api/inax_feature_ext.h"
#include "host_api/inax_feature_modifier.h"
#include "modifiers/progress_stepper.h"
#include "runtime/bit_vector.h"

namespace {}  // namespace

Complex0D_FeatureSnapper::Complex0D_FeatureSnapper(IComplex0D* input) : Complex0D_Modifier(input) {}

Complex0D_FeatureSnapper::~Complex0D_FeatureSnapper() = default;

bool Complex0D_FeatureSnapper::snap(const BitVector* selection, INaxUnknown* feature) {
    QueryCast<INaxFeatureExt> geometry(feature);
    if (!geometry) return false;
    if (!selection || !workingSelection_ || !inPoints_ || !outPoints_) return true;
    // Intersects a copy, so the caller's selection stays as it was.
    BitVector targets(*selection);
    targets &= *workingSelection_;
    ProgressStepper stepper(this, targets.getNumSet());
    const int n = inPoints_->size();
    targets.forEachMember(1, [&](int i) {
        if (i > n) return false;
        NaxVector projected;
        NaxVector m;
        geometry->project(inPoints_->point(i), projected, &m);
        outPoints_->setXYZ(i, projected.x, projected.y, projected.z);
        if (outNormals_ && inNormals_ && m.lengthSquared() > 0.0) {
            const NaxVector old = inNormals_->point(i);
            // For example, an old normal (0, 0, 1) and m = (0, 0, -1) give a dot product of -1, so
            // (0, 0, 1) is written.
            const NaxVector turned = dotProduct(old, m) < 0.0 ? m.negated() : m;
            outNormals_->setXYZ(i, turned.x, turned.y, turned.z);
        }
        stepper.step();
        return true;
    });
    endReport();
    return true;
}

bool Complex0D_FeatureSnapper::selectNearFeature(BitVector* out, INaxUnknown* feature,
                                                 double distance) {
    QueryCast<INaxFeatureExt> geometry(feature);
    if (!geometry || !out) return false;
    // The box starts inverted, so one that boundingBox leaves untouched reads as empty below.
    NaxVector lo(FLT_MAX, FLT_MAX, FLT_MAX);
    NaxVector hi(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    geometry->boundingBox(lo, hi);
    // Decided before the growth, which could turn a slightly inverted box into a valid one: x from
    // 1 to 0 grown by 1 becomes 0 to 1.
    const bool empty = hi.x < lo.x;
    if (!empty) {
        const NaxVector grow(distance, distance, distance);
        lo -= grow;
        hi += grow;
    }
    out->clearAll();
    if (!workingSelection_ || !inPoints_) return true;
    ProgressStepper stepper(this, workingSelection_->getNumSet());
    const int n = inPoints_->size();
    workingSelection_->forEachMember(1, [&](int i) {
        if (i > n) return false;
        const NaxVector p = inPoints_->point(i);
        // The cheap box test spares distant points the projection.
        const bool inside = !empty && p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y &&
                            p.z >= lo.z && p.z <= hi.z;
        if (inside) {
            NaxVector projected;
            geometry->project(p, projected, nullptr);
            // The limit is inclusive, so a point exactly at the distance is selected.
            if ((p - projected).length() <= distance) out->set(i);
        }
        // Steps for rejected points too, since the stepper was sized to the whole working
        // selection.
        stepper.step();
        return true;
    });
    endReport();
    return true;
}

bool Complex0D_FeatureSnapper::runFeatureModifier(BitVector* selection, INaxUnknown* feature) {
    SPtr<INaxFeatureModifier> modifier;
    if (!modifier) return false;
    modifier->setFeature(feature);
    return modifier->run(selection, 0, 0, 1);
}
