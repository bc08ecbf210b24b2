/*
 * Answers coordinate transforms between window, world and object space from the placements that
 * StandInDocObject keeps, and logs many of the calls in record_. Each INaxDocObject passed in is
 * reached through ownObject, so a null or foreign object counts as placed by the identity, and
 * setting its transform stores nothing. Matrix products act right to left: the rightmost factor
 * meets the point first.
 */
#include "host/document/stand_in_gfx_service.h"

#include <algorithm>

#include "frame/query_context.h"
#include "geometry/box3.h"
#include "host/document/stand_in_doc_object.h"

namespace {

// Spaces of viewTransform.
constexpr int kWindow = 0;
constexpr int kWorld = 2;
constexpr int kObject = 5;

StandInDocObject* ownObject(INaxDocObject* object) {
    return dynamic_cast<StandInDocObject*>(object);
}

}  // namespace

bool StandInGfxService::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IGenGfxService*>(this),
                              IGenGfxService::kInterfaceName);
}

Matrix4 StandInGfxService::windowToWorld(StandInDocObject* object) {
    // The object's box as placed: its eight corners through the placement.
    Box3 placed;
    NaxVector low, high;
    if (object && object->bounds(low, high, 1)) {
        // All eight corners are needed because a rotated placement can make any of them the
        // outermost; two opposite corners would not bound the turned box.
        NaxVector corners[8];
        Box3(low, high).corners(corners);
        for (const NaxVector& c : corners)
            placed.extend(object->placement().transformPoint(c));
    }
    // These stay in force for a null object or one without bounds: z then runs from 1 at depth 0
    // to -1 at depth 1.
    double zNear = 1.0;
    double zFar = -1.0;
    if (!placed.isEmpty()) {
        // A flat box with diagonal 5 at z = 0 gives margin 5, zNear 5 and zFar -5, so depth 0.5
        // lands on z = 0. The minimum of 1 keeps zNear and zFar apart even for a single point,
        // without which the matrix would have no inverse for viewTransform.
        const double margin = std::max(1.0, placed.diagonal());
        zNear = placed.max.z + margin;
        zFar = placed.min.z - margin;
    }
    Matrix4 m;
    m[2][2] = zFar - zNear;
    m[2][3] = zNear;
    return m;
}

Matrix4 StandInGfxService::viewTransform(int from, int to, INaxDocObject* object, int view) {
    record_.add("viewTransform " + std::to_string(from) + " " + std::to_string(to) + " " +
                std::to_string(view));
    StandInDocObject* own = ownObject(object);
    const Matrix4 placement = own ? own->placement() : Matrix4();
    const auto towardsObject = [&](int source) -> Matrix4 {
        if (source == kWorld) return placement.inverse();
        return placement.inverse() * windowToWorld(own);
    };
    if (to == kObject && (from == kWorld || from == kWindow)) return towardsObject(from);
    if (from == kObject && (to == kWorld || to == kWindow)) return towardsObject(to).inverse();
    return Matrix4();
}

Matrix4& StandInGfxService::objectTransform(Matrix4& out, INaxDocObject* object) {
    StandInDocObject* own = ownObject(object);
    out = own ? own->placement() : Matrix4();
    return out;
}

Matrix4 StandInGfxService::screenTransform(INaxDocObject* object) {
    record_.add("screenTransform");
    StandInDocObject* own = ownObject(object);
    return own ? screenView_ * own->placement() : screenView_;
}

void StandInGfxService::setObjectTransform(INaxDocObject* object, const Matrix4& transform) {
    StandInDocObject* own = ownObject(object);
    record_.add("setObjectTransform " + (own ? own->name() : std::string("?")));
    if (own) own->setPlacement(transform);
}

void StandInGfxService::prepare() {
    ++prepareCalls_;
    record_.add("prepare");
}

bool StandInGfxService::prepareObject(INaxDocObject* object) {
    StandInDocObject* own = ownObject(object);
    if (!own || !(own->isScan() || own->isPointObject() || own->isMesh())) return false;
    // The answer true means that this kind of object can be baked, not that anything moved; the
    // log tells the two apart.
    if (own->bakePlacement()) record_.add("prepareObject " + own->name());
    return true;
}

// Goes from a's coordinates to the world, then into b's. With a placed at x = 5 and b at x = 2,
// both unrotated, a's origin comes out at x = 3.
Matrix4 StandInGfxService::relativeTransform(INaxDocObject* a, INaxDocObject* b) {
    Matrix4 from, to;
    objectTransform(from, a);
    objectTransform(to, b);
    return to.inverse() * from;
}

Matrix4 StandInGfxService::objectFrame(INaxDocObject* object) {
    Matrix4 frame;
    return objectTransform(frame, object);
}
