/*
 * Recomputes normals of one attached point object through an algorithm that is made at attach and
 * kept for later calls. setFixerFlag adjusts that algorithm, and fixNormals runs it after passing
 * on the object's progress settings. A run that fails is undone from a copy of the normals.
 */
#include "tools/point_normal_fixer.h"

#include "data/points/real_p_array.h"
#include "frame/query_context.h"
#include "host_api/icomplex0d.h"
#include "host_api/inax_points.h"
#include "modifiers/host_object.h"
#include "modifiers/icomplex0d_normal_fixer.h"
#include "tools/point_tool_frame.h"

PointNormalFixer::~PointNormalFixer() = default;

bool PointNormalFixer::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IPointNormalFixer*>(this),
                              IPointNormalFixer::kInterfaceName);
}

bool PointNormalFixer::attach(INaxUnknown* object) {
    INaxPoints* points = pointsToAttach(points_, object);
    if (!points) return false;
    points_ = points;
    // The attach succeeds even when no algorithm can be made; setFixerFlag then does nothing and
    // fixNormals answers false.
    algorithm_ = newHostObject<IComplex0D_NormalFixer>();
    if (algorithm_) algorithm_->setInput(points_->complexView());
    return true;
}

void PointNormalFixer::setFixerFlag(bool flag) {
    if (points_ && algorithm_) algorithm_->setUseNbhdNormal(flag);
}

bool PointNormalFixer::fixNormals(int level, double angle) {
    if (!points_ || !algorithm_) return false;
    copyProgressSettings(*points_, algorithm_.get());
    algorithm_->setCheckCancel(true);
    // The normals as they are, put back when the fix does not finish (a
    // cancel leaves some of them recomputed).
    const RealPArray* normals = points_->normals();
    IPtr<RealPArray> before(normals ? normals->copy(true) : nullptr);
    const bool usable = points_->normalsUsable();
    if (algorithm_->run(level, angle, true)) return true;
    // Without normals beforehand there is no copy, and nothing is put back.
    if (before) points_->setNormals(before.get(), usable);
    return false;
}
