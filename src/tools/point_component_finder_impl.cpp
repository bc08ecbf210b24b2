/*
 * Binds a point object, a scan or a mesh to a component finder and carries selections between the
 * host's numbering and the finder's point numbering. An attach makes an IComplex0D view and
 * chooses the working set; buildFinder needs both and can run again whenever the finder must be
 * renewed. A point object is worked on through its own live selection, a scan or mesh through
 * pickedSet_, which the refill methods reload in place. For a mesh, transferToMesh and
 * writeSelectionToMesh turn vertex sets back into triangle sets.
 */
#include "tools/point_component_finder_impl.h"

#include "data/points/real_p_array.h"
#include "host_api/icomplex0d.h"
#include "host_api/inax_mesh.h"
#include "host_api/inax_mesh_triangles.h"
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
    // The finder was built on the plain complex_ pointer, so it goes before the view. The result
    // sets can go last because meshTriangles_, whose pool takes a mesh's sets back, is still held
    // here.
    finder_.reset();
    complex_.release();
    dropResultSets();
}

void PointComponentFinderImpl::dropResultSets() {
    for (int i = 1; i <= resultSets_.count(); ++i) {
        // The owner is decided by meshTriangles_ at this moment, so that member must not change
        // while sets are held.
        if (meshTriangles_) {
            meshTriangles_->giveBackScratch(resultSets_[i]);
        } else {
            delete resultSets_[i];
        }
        resultSets_[i] = nullptr;
    }
    resultSets_.setCount(0);
}

std::unique_ptr<PointComponentFinderImpl> PointComponentFinderImpl::bound(INaxUnknown* object,
                                                                          Kind kind) {
    auto context = std::make_unique<PointComponentFinderImpl>();
    bool ok = false;
    switch (kind) {
        case Kind::Points:
            ok = context->attachPoints(pointsToAttach(nullptr, object));
            break;
        case Kind::Scan:
            ok = context->attachScan(scanToAttach(nullptr, object));
            break;
        case Kind::Mesh:
            // attachMesh keeps a plain pointer and the queried reference ends with this statement,
            // so the caller has to keep the mesh alive.
            ok = object && context->attachMesh(QueryCast<INaxMesh>(object).get());
            break;
    }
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
    // Set only after init succeeded, so a refused object leaves pointSet_ and workSet_ as they
    // were.
    pointSet_ = points;
    workSet_ = points->selectedBits();
    return true;
}

bool PointComponentFinderImpl::attachScan(INaxScan* scan) {
    IScan* data = scanDataOf(scan);
    RealPArray* positions = scan ? scan->points() : nullptr;
    if (!data || !positions) return false;
    const int n = positions->size();
    // Points are numbered from 1, so n points need n + 1 bits.
    excludedSet_ = std::make_unique<BitVector>(n + 1);
    pickedSet_ = std::make_unique<BitVector>(n + 1);
    // The points outside the active set take no part; a host without an
    // active set has every point active.
    if (BitVector* active = scan->activePoints()) {
        // The set first holds the active points and is then inverted: with n = 5 and points 1, 2
        // and 4 active, 3 and 5 end up excluded.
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
    // Needs scan_, which scanData reads, so it comes after the assignment.
    refillPickedFromScan();
    // This fallback belongs to the attach alone: a later refill without a selection leaves the set
    // empty.
    if (pickedSet_->getNumSet() == 0 && n > 0) pickedSet_->setRange(1, n);
    workSet_ = pickedSet_.get();
    return true;
}

bool PointComponentFinderImpl::attachMesh(INaxMesh* mesh) {
    INaxMeshTriangles* triangles = mesh ? mesh->triangleStructure() : nullptr;
    INaxTriangleSelection* selection = mesh ? mesh->triangleSelection() : nullptr;
    RealPArray* vertices = triangles ? triangles->vertices() : nullptr;
    if (!selection || !vertices || !triangles->triangles()) return false;
    const int n = vertices->size();
    pickedSet_ = std::make_unique<BitVector>(n + 1);
    BitVector used(n + 1);
    meshNormals_ = new FloatPArray(n);
    // The array gets its n entries up front because the loop writes normals in triangle order, not
    // vertex order.
    meshNormals_->padTo(n);
    triangles->triangles()->forEachMember(1, [&](int t) {
        if (!triangles->isValid(t)) return true;
        const bool selected = selection->isSelected(t);
        double normal[3];
        // A triangle without area has no normal: its vertices keep theirs.
        const bool hasNormal = triangles->normal(t * 8, 1, normal);
        for (int k = 0; k < 3; ++k) {
            // Corner handles step by two from t * 8: triangle 3 has its corners at 24, 26 and 28.
            const int v = triangles->cornerVertex(t * 8 + 2 * k);
            used.set(v);
            if (selected) pickedSet_->set(v);
            if (hasNormal) meshNormals_->setXYZ(v, normal[0], normal[1], normal[2]);
        }
        return true;
    });
    // Invalid triangles were skipped above, so a selection made only of those also falls back to
    // all used vertices.
    if (pickedSet_->getNumSet() == 0) *pickedSet_ = used;
    excludedSet_ = std::make_unique<BitVector>(used);
    if (excludedSet_->getNumSet() == n) {
        excludedSet_->clearAll();
    } else {
        excludedSet_->invert(n);
    }
    complex_ = newHostObject<IComplex0D>();
    // The view gets no normals; buildFinder passes meshNormals_ to the finder instead.
    if (!complex_ || !complex_->init(vertices, excludedSet_.get(), nullptr, 0)) {
        complex_.release();
        return false;
    }
    mesh_ = mesh;
    meshTriangles_ = triangles;
    workSet_ = pickedSet_.get();
    return true;
}

void PointComponentFinderImpl::refillPickedFromMesh() {
    // attachMesh sets mesh_ and meshTriangles_ together, so this check covers both.
    if (!meshTriangles_ || !pickedSet_) return;
    pickedSet_->clearAll();
    meshTriangles_->addVerticesOf(mesh_->triangleSelection()->handle(4, 1, 0, 0), *pickedSet_);
}

void PointComponentFinderImpl::writeSelectionToMesh() {
    INaxTriangleSelection* selection = mesh_ ? mesh_->triangleSelection() : nullptr;
    if (!selection || !meshTriangles_ || !workSet_) return;
    const int count = workSet_->getNumSet();
    if (count == 0) {
        selection->clear();
        return;
    }
    if (count == meshTriangles_->vertices()->size()) {
        selection->selectAll();
        return;
    }
    INaxMeshTriangles& triangles = *meshTriangles_;
    BitVector* touched = triangles.takeScratch();
    triangles.triangles()->forEachMember(1, [&](int t) {
        if (!triangles.isValid(t)) return true;
        for (int k = 0; k < 3; ++k) {
            // One vertex is enough: a working set of just vertex 7 selects every valid triangle
            // around it. Writing back a set that came from selected triangles can therefore also
            // select their neighbours.
            if (workSet_->isSet(triangles.cornerVertex(t * 8 + 2 * k))) {
                touched->set(t);
                break;
            }
        }
        return true;
    });
    selection->set(*touched);
    triangles.giveBackScratch(touched);
}

void PointComponentFinderImpl::transferToMesh(const DynArray<BitVector*>& sets) {
    if (!meshTriangles_) return;
    // Emptied so that the resize below fills with zeros; old labels would otherwise claim vertices
    // that are in no set now.
    vertexLabels_.clear();
    dropResultSets();
    const int m = sets.count();
    if (m == 0) return;
    for (int i = 1; i <= m; ++i) {
        sets[i]->forEachMember(1, [&](int v) {
            if (static_cast<size_t>(v) >= vertexLabels_.size()) vertexLabels_.resize(v + 1, 0);
            // Later sets overwrite earlier ones. With set 1 = {2, 3} and set 2 = {3, 4}, vertex 3
            // gets label 2, so a triangle with corners 3, 2, 9 goes to result set 2.
            vertexLabels_[v] = i;
            return true;
        });
        resultSets_.push(meshTriangles_->takeScratch());
    }
    INaxMeshTriangles& triangles = *meshTriangles_;
    triangles.triangles()->forEachMember(1, [&](int t) {
        if (!triangles.isValid(t)) return true;
        for (int k = 0; k < 3; ++k) {
            const int v = triangles.cornerVertex(t * 8 + 2 * k);
            // The label table reaches only to the highest labelled vertex; those beyond it count
            // as unlabelled.
            const int label = static_cast<size_t>(v) < vertexLabels_.size() ? vertexLabels_[v] : 0;
            if (label != 0) {
                resultSets_[label]->set(t);
                // Stopping at the first labelled corner keeps each triangle in at most one result
                // set.
                break;
            }
        }
        return true;
    });
}

const RealPArray* PointComponentFinderImpl::positions() const {
    if (pointSet_) return pointSet_->positions();
    if (scan_) return scan_->points();
    return meshTriangles_ ? meshTriangles_->vertices() : nullptr;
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
    // The old finder goes first, so a failed build leaves finder_ null and builtFinder tries again
    // on its next call.
    finder_.reset();
    if (!complex_ || !workSet_) return false;
    if (pointSet_) {
        INaxRegionHandler* handler = regionHandlerOf(pointSet_->pointGroups());
        finder_ = std::make_unique<Complex0D_ComponentFinder>(complex_.get(), handler);
        copyProgressSettings(*pointSet_, finder_.get());
        // workSet_ is the object's live selection here, so deleted points also leave the host's
        // selection.
        if (BitVector* deleted = pointSet_->deletedBits()) workSet_->andNot(*deleted);
        RealPArray* normals = pointSet_->hasNormals() ? pointSet_->normals() : nullptr;
        finder_->init(workSet_, normals);
        const int n = pointSet_->positions() ? pointSet_->positions()->size() : 0;
        // The finder's normals are handed over only when the working set counts every position:
        // with 100 positions and 99 in the set, the object stays without normals.
        if (workSet_->getNumSet() == n && !pointSet_->hasNormals() && finder_->octreeNormals()) {
            auto* copy = dynamic_cast<RealPArray*>(finder_->octreeNormals()->clone());
            if (copy) pointSet_->setNormals(copy, false);
        }
        return true;
    }
    if (mesh_) {
        // Neither a mesh nor a scan hands the finder a region handler: its
        // region operations do nothing for them.
        finder_ = std::make_unique<Complex0D_ComponentFinder>(complex_.get(), nullptr);
        copyProgressSettings(*mesh_, finder_.get());
        // A refill can bring back vertices the attach left out, so the exclusion is applied at
        // every build.
        workSet_->andNot(*excludedSet_);
        finder_->init(workSet_, meshNormals_.get());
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
    // Normals belong to positions by index, so an array of another length is dropped whole.
    if (normals && normals->size() != scan_->points()->size()) normals = nullptr;
    finder_->init(workSet_, normals);
    return true;
}

Complex0D_ComponentFinder* PointComponentFinderImpl::builtFinder() {
    // An existing finder is kept even if the working set has changed since; a fresh one takes a
    // call to buildFinder.
    if (!finder_) buildFinder();
    return finder_.get();
}
