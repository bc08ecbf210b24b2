/*
 * Computes normals for one attached point object by running a temporary fixer on the object's own
 * view. The normal array is therefore created or extended and installed before the run, and a run
 * that fails has its changes undone afterwards. A finished run asks the object to redraw.
 */
#include "tools/point_normal_calculator.h"

#include <algorithm>
#include <numbers>

#include "data/points/lum_normal4_array.h"
#include "frame/query_context.h"
#include "host_api/inax_points.h"
#include "modifiers/complex0d_normal_fixer.h"
#include "tools/point_tool_frame.h"

namespace {

// Sizes the array to n points; slots from `from` to n get the no-normal
// value (a compressed array would read a never-written slot as (0, -1, 0)).
void sizeWithoutNormals(RealPArray& normals, int from, int n) {
    // Room is made first because the loop writes slots beyond the current size; the size is raised
    // only once they hold values.
    if (normals.capacity() < n) normals.reserve(n);
    for (int i = std::max(from, 1); i <= n; ++i)
        normals.setXYZ(i, 0.0, 0.0, 0.0);
    normals.setSize(n);
}

}  // namespace

bool PointNormalCalculator::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IPointNormalCalculator*>(this),
                              IPointNormalCalculator::kInterfaceName);
}

bool PointNormalCalculator::attach(INaxUnknown* object) {
    INaxPoints* points = pointsToAttach(points_, object);
    if (!points) return false;
    points_ = points;
    return true;
}

bool PointNormalCalculator::computeNormals(bool fine, bool checkCancel) {
    if (!points_) return false;
    const int n = points_->positions()->size();
    const bool wasUsable = points_->normalsUsable();
    RealPArray* normals = points_->normals();
    IPtr<RealPArray> before;  // the normals as they were, to put back
    const bool created = normals == nullptr;
    if (created) {
        normals = new LumNormal4Array(n);
        sizeWithoutNormals(*normals, 1, n);
        points_->setNormals(normals, false);
    } else {
        before = normals->copy(true);
        // With 5 normals for 8 points, slots 6 to 8 are cleared and 1 to 5 kept. The copy above is
        // taken first, so it still has the old length.
        sizeWithoutNormals(*normals, normals->size() + 1, n);
    }

    Complex0D_NormalFixer fixer;
    fixer.setInput(points_->complexView());
    fixer.setCheckCancel(checkCancel);
    copyProgressSettings(*points_, &fixer);
    if (fixer.run(fine ? kFineLevel : kCoarseLevel, std::numbers::pi / 2, false)) {
        points_->redraw(1);
        return true;
    }
    if (created) {
        points_->dropNormals();
        // The flag is put back last, after the drop, so that the earlier value is what remains.
        points_->setNormalsUsable(wasUsable);
    } else {
        points_->setNormals(before.get(), wasUsable);
    }
    return false;
}
