#pragma once
// The stand-in host's point neighbourhood (IPtNbhd) over an octree's index:
// every indexed point within the radius of the centre, under the rules of
// host_api/ipt_list.h. Its fitter (companion) is a StandInNbhd made on first
// use and bound to it.

#include "frame/iptr.h"
#include "host/search/stand_in_point_list.h"
#include "host_api/inbhd.h"
#include "host_api/ipt_nbhd.h"

class StandInOctree;

class StandInPtNbhd : public StandInPointList, public virtual IPtNbhd {
public:
    static constexpr const char kClassName[] = "StandInPtNbhd";

    // Over the octree's index with a radius in the octree's integer units.
    StandInPtNbhd(StandInOctree* octree, int radius);
    ~StandInPtNbhd() override;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    // IPtNbhd
    void setRadius(double radius) override { setSearchRadius(radius); }
    double radius() const override { return searchRadius(); }
    FitData* fitData() override { return &fitData_; }
    INbhd* companion() override;
    int restrictByNormals(const RealPArray* normals, double threshold) override {
        return StandInPointList::restrictByNormals(normals, threshold);
    }
    double modelRadius(double units) const override;

    // Re-reads the octree's index (after a rebuild); empties the list.
    void reindex();
    // The same, with a radius in integer units.
    void reset(int radius);

private:
    class OctreeFitData : public FitData {
    public:
        explicit OctreeFitData(StandInOctree* octree) : octree_(octree) {}
        const RealPArray* data(int mode) const override;

    private:
        StandInOctree* octree_;
    };

    StandInOctree* octree_;
    OctreeFitData fitData_;
    IPtr<INbhd> companion_;
};
