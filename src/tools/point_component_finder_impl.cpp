#include "tools/point_component_finder_impl.h"

#include "data/points/real_p_array.h"
#include "host_api/icomplex0d.h"
#include "host_api/inax_point_groups.h"
#include "host_api/inax_points.h"
#include "modifiers/host_object.h"
#include "tools/point_tool_frame.h"

PointComponentFinderImpl::~PointComponentFinderImpl() {
    selection_.reset();
    nbhd_.reset();
    finder_.reset();
    complex_.release();
    resultSets_.deleteAll();
}

bool PointComponentFinderImpl::attachPoints(INaxPoints* points) {
    IComplex0D* view = points ? points->complexView() : nullptr;
    if (!view) return false;
    // A view of its own over the object's arrays.
    complex_ = newHostObject<IComplex0D>();
    if (!complex_ || !complex_->init(view->writablePoints(), view->writableExclusion(),
                                     view->writableNormals(), view->orientation() ? 1 : 0)) {
        complex_.release();
        return false;
    }
    pointSet_ = points;
    workSet_ = points->selectedBits();
    return true;
}

bool PointComponentFinderImpl::buildFinder() {
    finder_.reset();
    if (!pointSet_ || !complex_) return false;
    INaxRegionHandler* handler = regionHandlerOf(pointSet_->pointGroups());
    finder_ = std::make_unique<Complex0D_ComponentFinder>(complex_.get(), handler);
    copyProgressSettings(*pointSet_, finder_.get());
    if (BitVector* deleted = pointSet_->deletedBits()) workSet_->andNot(*deleted);
    RealPArray* normals = pointSet_->hasNormals() ? pointSet_->normals() : nullptr;
    finder_->init(workSet_, normals);
    const int n = pointSet_->positions() ? pointSet_->positions()->size() : 0;
    if (workSet_->getNumSet() == n && !pointSet_->hasNormals() && finder_->octreeNormals()) {
        auto* copy = dynamic_cast<RealPArray*>(finder_->octreeNormals()->clone());
        if (copy) pointSet_->setNormals(copy, false);
    }
    return true;
}

Complex0D_ComponentFinder* PointComponentFinderImpl::builtFinder() {
    if (!finder_) buildFinder();
    return finder_.get();
}
