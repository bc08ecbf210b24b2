#include "tools/point_component_finder_impl.h"

#include "data/points/real_p_array.h"
#include "host_api/icomplex0d.h"
#include "host_api/inax_point_groups.h"
#include "host_api/inax_points.h"
#include "host_api/inax_scan.h"
#include "host_api/iscan.h"
#include "modifiers/host_object.h"
#include "tools/grid_tool_frame.h"
#include "tools/point_tool_frame.h"

PointComponentFinderImpl::~PointComponentFinderImpl() {
    selection_.reset();
    nbhd_.reset();
    finder_.reset();
    complex_.release();
    resultSets_.deleteAll();
}

std::unique_ptr<PointComponentFinderImpl> PointComponentFinderImpl::bound(INaxUnknown* object,
                                                                          Kind kind) {
    auto context = std::make_unique<PointComponentFinderImpl>();
    const bool ok = kind == Kind::Points ? context->attachPoints(pointsToAttach(nullptr, object))
                                         : context->attachScan(scanToAttach(nullptr, object));
    return ok ? std::move(context) : nullptr;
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

bool PointComponentFinderImpl::attachScan(INaxScan* scan) {
    IScan* data = scanDataOf(scan);
    RealPArray* positions = scan ? scan->points() : nullptr;
    if (!data || !positions) return false;
    const int n = positions->size();
    excludedSet_ = std::make_unique<BitVector>(n + 1);
    pickedSet_ = std::make_unique<BitVector>(n + 1);
    // The points outside the active set take no part; a host without an
    // active set has every point active.
    if (BitVector* active = scan->activePoints()) {
        data->pointsInMask(*excludedSet_, *active, 0);
        if (excludedSet_->getNumSet() == n) {
            excludedSet_->clearAll();
        } else {
            excludedSet_->invert(n);
        }
    }
    complex_ = newHostObject<IComplex0D>();
    if (!complex_ || !complex_->init(positions, excludedSet_.get(), nullptr, 0)) {
        complex_.release();
        return false;
    }
    scan_ = scan;
    refillPickedFromScan();
    if (pickedSet_->getNumSet() == 0 && n > 0) pickedSet_->setRange(1, n);
    workSet_ = pickedSet_.get();
    return true;
}

IScan* PointComponentFinderImpl::scanData() const {
    return scan_ ? scanDataOf(scan_) : nullptr;
}

void PointComponentFinderImpl::refillPickedFromScan() {
    IScan* data = scanData();
    if (!data || !pickedSet_) return;
    pickedSet_->clearAll();
    if (BitVector* selection = scan_->selection()) data->pointsInMask(*pickedSet_, *selection, 0);
}

bool PointComponentFinderImpl::buildFinder() {
    finder_.reset();
    if (!complex_ || !workSet_) return false;
    if (pointSet_) {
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
    if (!scan_) return false;
    // A scan hands the finder no region handler: its region operations do
    // nothing.
    finder_ = std::make_unique<Complex0D_ComponentFinder>(complex_.get(), nullptr);
    copyProgressSettings(*scan_, finder_.get());
    if (excludedSet_) workSet_->andNot(*excludedSet_);
    // The scan's normals when it has one per point (the module's own array
    // class behind the interface).
    void* found = nullptr;
    IScan* data = scanData();
    if (IRealPArray* array = data ? data->normals() : nullptr)
        array->queryInterface(RealPArray::kClassName, &found, false);
    const RealPArray* normals = static_cast<RealPArray*>(found);
    if (normals && normals->size() != scan_->points()->size()) normals = nullptr;
    finder_->init(workSet_, normals);
    return true;
}

Complex0D_ComponentFinder* PointComponentFinderImpl::builtFinder() {
    if (!finder_) buildFinder();
    return finder_.get();
}
