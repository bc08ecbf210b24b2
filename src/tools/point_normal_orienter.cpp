/*
 * Gives the normals of a point object one consistent direction in two steps. attach makes sure the
 * point set has a normal array, builds the orienter over that set and runs its preparation;
 * orientNormals then runs the orientation itself. An object without a point set still attaches,
 * but gets no orienter, so orientNormals does nothing.
 */
#include "tools/point_normal_orienter.h"

#include "analysis/complex0d_normal_orienter.h"
#include "data/points/lum_normal4_array.h"
#include "frame/query_context.h"
#include "host_api/icomplex0d.h"
#include "host_api/inax_points.h"
#include "tools/point_tool_frame.h"

PointNormalOrienter::PointNormalOrienter() = default;
PointNormalOrienter::~PointNormalOrienter() = default;

bool PointNormalOrienter::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IPointNormalOrienter*>(this),
                              IPointNormalOrienter::kInterfaceName);
}

bool PointNormalOrienter::attach(INaxUnknown* object) {
    INaxPoints* points = pointsToAttach(points_, object);
    if (!points) return false;
    points_ = points;
    IComplex0D* view = points_->complexView();
    if (!view) return true;
    if (!view->normals()) {
        // Given to the view, the array becomes the object's normals.
        IPtr<RealPArray> fresh(new LumNormal4Array(kInitialNormals));
        // The set's own points and exclusion go back in unchanged, so only the normals are new.
        // This has to come before the orienter is built over the set.
        view->init(view->points(), view->exclusion(), fresh.get(), 0);
    }
    orienter_ = std::make_unique<Complex0D_NormalOrienter>(view);
    copyProgressSettings(*points_, orienter_.get());
    orienter_->prepare(kPrepareMode);
    return true;
}

void PointNormalOrienter::orientNormals() {
    if (orienter_) orienter_->orient();
}
