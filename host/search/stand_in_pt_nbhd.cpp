/*
 * Ties the generic point list to an octree: the octree supplies the index, the conversion of
 * integer radii to model units and the arrays a fit may ask for. Construction goes through
 * reset(), which loads the index and then the radius, so the list is empty until it is centred.
 * After the octree's index changes, reindex() or reset() must run before the next centring.
 */
#include "host/search/stand_in_pt_nbhd.h"

#include "frame/query_context.h"
#include "host/search/stand_in_nbhd.h"
#include "host/search/stand_in_octree.h"
#include "host_api/icomplex0d.h"

StandInPtNbhd::StandInPtNbhd(StandInOctree* octree, int radius)
    : octree_(octree), fitData_(octree) {
    reset(radius);
}

StandInPtNbhd::~StandInPtNbhd() {
    // The fitter goes with its last reference; one that a caller still holds
    // is unbound by the list's destructor.
    companion_.release();
}

bool StandInPtNbhd::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IPtNbhd*>(this),
                              IPtNbhd::kInterfaceName) ||
           matchInterfaceName(name, context, static_cast<IPtList*>(this), IPtList::kInterfaceName);
}

void StandInPtNbhd::reindex() {
    setIndex(&octree_->index());
}

void StandInPtNbhd::reset(int radius) {
    reindex();
    setSearchRadius(octree_->modelRadius(radius));
}

double StandInPtNbhd::modelRadius(double units) const {
    // With a unitScale of 2, one model unit is 2048 integer units, so 4096 units give 2.0.
    return units / (1024.0 * octree_->unitScale());
}

INbhd* StandInPtNbhd::companion() {
    if (!companion_) {
        auto* fitter = new StandInNbhd();
        // Binding happens once, here; later calls return the same fitter, still bound to this
        // list.
        fitter->bind(this);
        companion_ = static_cast<INbhd*>(fitter);
    }
    return companion_.get();
}

const RealPArray* StandInPtNbhd::OctreeFitData::data(int mode) const {
    switch (mode) {
        case 1:
            return octree_->pointSet() ? octree_->pointSet()->normals() : nullptr;
        case 2:
            return octree_->vectorArray();
        case 3:
            return octree_->normals();
        default:
            return nullptr;
    }
}
