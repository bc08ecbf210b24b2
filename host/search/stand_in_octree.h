#pragma once
// The stand-in host's octree (IOctree): a PointIndex for the radius and
// nearest queries and the OctreeCells for the cell operations, both over the
// points the build took, plus the per-point arrays the algorithms fill.
// Made anew on every look-up of "IOctree" (count 0, owned by the caller).
//
// Units: OctreeCells' integer units (host/search/octree_cells.h): a radius of r
// units is r / (1024 unitScale) model units.

#include <memory>

#include "host/search/octree_cells.h"
#include "host/search/point_index.h"
#include "host_api/ioctree.h"

class StandInPtNbhd;

class StandInOctree : public virtual IOctree {
public:
    static constexpr const char kClassName[] = "StandInOctree";

    StandInOctree();
    StandInOctree(const StandInOctree&) = delete;
    StandInOctree& operator=(const StandInOctree&) = delete;
    ~StandInOctree() override;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    // IOctree
    bool build(IComplex0D* set, int keyBits, int allPoints) override;
    bool radiiForCounts(const BitVector* selection, int k0, int* r0, int k1, int* r1, int k2,
                        int* r2, int k3, int* r3) override;
    RealPArray* points() const override { return points_; }
    RealPArray* normals() override { return normals_; }
    int pointCount() const override { return cells_.pointCount(); }
    NaxMM::Array<float>* curvatureArray() override { return &curvature_; }
    RealPArray* vectorArray() override { return vectors_; }
    double unitScale() const override { return cells_.unitScale(); }
    double length() const override { return cells_.length(); }
    int cellCode(int point) const override { return cells_.cellCode(point); }
    int firstInCell(int key) const override { return cells_.firstInCell(key); }
    int pointAt(int position) const override { return cells_.pointAt(position); }
    int pairedCell(int key) const override { return cells_.pairedCell(key); }
    int stepDown0(int key) const override { return cells_.stepDown(key, 0); }
    int stepUp0(int key) const override { return cells_.stepUp(key, 0); }
    int stepDown1(int key) const override { return cells_.stepDown(key, 1); }
    int stepUp1(int key) const override { return cells_.stepUp(key, 1); }
    int stepDown2(int key) const override { return cells_.stepDown(key, 2); }
    int stepUp2(int key) const override { return cells_.stepUp(key, 2); }
    IPtNbhd* neighbourhood(int radius) override;
    IPtNbhd* newPointNeighbourhood(int radius) override;
    bool makeResident() override;
    int pageOut() override;
    bool isResident() const override;

    // What the point neighbourhoods read.
    const PointIndex& index() const { return index_; }
    const OctreeCells& cells() const { return cells_; }
    IComplex0D* pointSet() const { return set_; }
    // A radius in integer units as model units.
    double modelRadius(int radius) const { return cells_.fromUnits(radius); }
    // The radius (integer units, rounded up) holding about k points; 0 for
    // k <= 1 or no sample.
    int radiusForCount(int k, const std::vector<int>* centreIds) const;

    // A new octree with its IOctree interface in *iface (for the host's table).
    static INaxUnknown* create(void** iface);

private:
    // Empties the per-point arrays.
    void resetArrays();

    IComplex0D* set_ = nullptr;
    RealPArray* points_ = nullptr;
    PointIndex index_;
    OctreeCells cells_;
    RealPArray* normals_ = nullptr;  // owned
    RealPArray* vectors_ = nullptr;  // owned
    NaxMM::Array<float> curvature_;
    std::unique_ptr<StandInPtNbhd> own_;
};
