/*
 * Gives algorithms one view of a caller's point cloud by handing out the caller's own arrays,
 * which must therefore outlive the set. A successful init comes first: it stores the pointers,
 * settles which exclusion set is used and records whether the normals are oriented. The normal
 * queries then work from that state and compare array sizes afresh on each call.
 */
#include "host/search/stand_in_complex0d.h"

#include "frame/query_context.h"
#include "host/points/point_array_access.h"
#include "runtime/bit_vector.h"

StandInComplex0D::StandInComplex0D() = default;
StandInComplex0D::~StandInComplex0D() = default;

bool StandInComplex0D::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IComplex0D*>(this),
                              IComplex0D::kInterfaceName) ||
           INaxProgressObject::queryInterface(name, context, this, flag);
}

INaxUnknown* StandInComplex0D::create(void** iface) {
    auto* set = new StandInComplex0D();
    *iface = static_cast<IComplex0D*>(set);
    return static_cast<IComplex0D*>(set);
}

bool StandInComplex0D::init(RealPArray* points, BitVector* exclusion, RealPArray* normals,
                            int normalsUsable) {
    if (!points) return false;
    points_ = points;
    normals_ = normals;
    if (exclusion) {
        exclusion_ = exclusion;
        ownExclusion_.reset();
    } else {
        // Without a caller's exclusion set, one sized to the points is made and owned here, so
        // exclusion() is not null after a successful init.
        ownExclusion_ = std::make_unique<BitVector>(point_array_access::size(points));
        exclusion_ = ownExclusion_.get();
    }
    oriented_ = normalsUsable != 0;
    return true;
}

bool StandInComplex0D::hasNormals() const {
    // A normal array shorter than the point array counts as none: 100 points with 99 normals give
    // false.
    return normals_ && point_array_access::size(normals_) >= point_array_access::size(points_);
}

int StandInComplex0D::notifyNormalsChanged(int oriented) {
    oriented_ = oriented != 0;
    return ++notices_;
}

const RealPArray* StandInComplex0D::orientation() const {
    return oriented_ && hasNormals() ? normals_ : nullptr;
}

void StandInComplex0D::releaseMemory() {
    point_array_access::pageOut(points_);
    point_array_access::pageOut(normals_);
    if (exclusion_) exclusion_->releaseBlocks();
}
