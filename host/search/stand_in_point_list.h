#pragma once
// The point list behind the stand-in host's neighbourhoods (IPtList, whose
// header holds the rules): a radius query of a PointIndex around a centre,
// kept in the list's own NeighbourList. The octree's point neighbourhood and
// the locator's neighbourhood derive from it; the host's fitter (INbhd)
// reads the entries and their positions through it.
//
// Each change of the entries (centring, keeping, dropping) moves the list's
// version on, so a fitter knows when its fit is stale. Fitters bound to the
// list are told when the list goes, so none is left pointing at it; binding,
// unbinding and destruction happen on the thread that uses the list.

#include <vector>

#include "host/search/point_index.h"
#include "host_api/ipt_list.h"

class StandInNbhd;

class StandInPointList : public virtual IPtList {
public:
    StandInPointList() = default;
    StandInPointList(const StandInPointList&) = delete;
    StandInPointList& operator=(const StandInPointList&) = delete;
    ~StandInPointList() override;

    // IPtList
    int centre(int point) override;
    int count() const override { return list_.size(); }
    int member(int j) const override;
    int prepareFit(int point) override;
    int keepNearest(int k, double maxDistance, const RealPArray* normals) override;
    int dropPoints(const BitVector* points, int keepCentre) override;
    // IPtNbhd's normal restriction, shared by the lists that offer it.
    int restrictByNormals(const RealPArray* normals, double threshold);
    // A radius in the units the list's maker takes (octree integer units for
    // the octree's neighbourhood) in model units.
    virtual double modelRadius(double units) const { return units; }

    // What the fitter reads. The entries are the list's members, the centre
    // first, the others in search order until an operation that needs the
    // order of the rules (member, keepNearest) sorts them: a fit sums in
    // whichever order they stand, the same for the same list every time.
    const PointIndex* index() const { return index_; }
    const NeighbourList& entries() const { return list_; }
    // The entries with the k that come first in the order of the rules in
    // front (reordered in place when they are in search order; the list's
    // version stays, its members are the same).
    const NeighbourList& nearestFirst(int k) const {
        list_.bringFirst(k);
        return list_;
    }
    // The point the list was last centred on (0: none, or a failed centring).
    int centrePoint() const { return list_.centre(); }
    unsigned version() const { return version_; }
    double searchRadius() const { return radius_; }

    void attachFitter(StandInNbhd* fitter);
    void detachFitter(StandInNbhd* fitter);

protected:
    // The index to search (null: every centring fails); empties the list.
    void setIndex(const PointIndex* index);
    // The radius in model units for the next centring.
    void setSearchRadius(double radius);

private:
    void changed() { ++version_; }

    const PointIndex* index_ = nullptr;
    double radius_ = 0.0;
    mutable NeighbourList list_;  // sorted on demand
    unsigned version_ = 0;
    std::vector<StandInNbhd*> fitters_;
};
