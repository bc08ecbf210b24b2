#include "tools/point_primitive_selector.h"

#include "analysis/complex0d_primitive_selector.h"
#include "frame/query_context.h"
#include "host_api/inax_point_groups.h"
#include "host_api/inax_points.h"
#include "tools/point_normal_calculator.h"
#include "tools/point_tool_frame.h"

PointPrimitiveSelector::PointPrimitiveSelector() = default;

PointPrimitiveSelector::~PointPrimitiveSelector() = default;

bool PointPrimitiveSelector::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IPointPrimitiveSelector*>(this),
                              IPointPrimitiveSelector::kInterfaceName);
}

bool PointPrimitiveSelector::attach(INaxUnknown* points, bool refine) {
    INaxPoints* object = pointsToAttach(pointSet_, points);
    if (!object) return false;
    pointSet_ = object;
    refine_ = refine;
    return true;
}

bool PointPrimitiveSelector::begin() {
    if (!pointSet_) return false;
    if (!pointSet_->hasNormals()) {
        // Stops on a cancel (the object then has no normals), as does the
        // choice of the component level after it: false then.
        PointNormalCalculator normals;
        if (normals.attach(pointSet_)) normals.computeNormals(true, true);
    }
    savedSelection_ = std::make_unique<BitVector>(*pointSet_->selectedBits());
    selector_ = std::make_unique<Complex0D_PrimitiveSelector>(
        pointSet_->complexView(), regionHandlerOf(pointSet_->pointGroups()));
    return selector_->chooseComponentLevel();
}

void PointPrimitiveSelector::end() {
    if (!pointSet_) return;
    selector_.reset();
    savedSelection_.reset();
    pointSet_->selectionChanged();
    pointSet_->pointsChanged();
}

bool PointPrimitiveSelector::finish() {
    if (selector_) selector_->detach(0);
    end();
    return true;
}

bool PointPrimitiveSelector::cancel() {
    // Neither this tool nor its command records an undo item, so the
    // object's history is left as it is: only the kept selection returns.
    if (pointSet_ && savedSelection_) *pointSet_->selectedBits() = *savedSelection_;
    end();
    return true;
}

LumGeomPrimitive* PointPrimitiveSelector::fitSet(BitVector* set) {
    if (!selector_ || !set) return nullptr;
    copyProgressSettings(*pointSet_, selector_.get());
    return selector_->fitPrimitive(set, refine_);
}

bool PointPrimitiveSelector::fitSelection() {
    if (!selector_) return false;
    delete fitSet(pointSet_->selectedBits());
    return true;
}
