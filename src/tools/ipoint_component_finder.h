#pragma once
// IPointComponentFinder: the operation class through which the host drives
// the component finder (Complex0D_ComponentFinder) on one host object. It
// owns the finder, hands it the object's points, normals and selection,
// forwards the finder's searches and selection modes one by one, writes the
// selections back into the object, and keeps a snapshot of the selection
// while the user picks a plane or a cylinder. No command of this module
// makes it: the host creates it by class name and calls the operations in
// the order of its own workflow.
//
// Result kinds (resultSets): 1 planes, 2 cylinders, 3 spheres, 4 cones, 6
// axes, any other components. Real arguments go to the finder in the order
// given. Operations marked "builds" build the finder first when there is
// none, and answer 0 when it cannot be built.
//
// Operations in slot order.
#include "data/arrays/dyn_array.h"
#include "data/arrays/value_array.h"
#include "frame/nax_object.h"
#include "geometry/nax_vector.h"
#include "geometry/plane.h"
#include "runtime/fit_records.h"

class BitVector;

class IPointComponentFinder : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPointComponentFinder";
    using SetList = DynArray<BitVector*>;

    // slots 0..2: Bind a mesh, a scan or a point object and build the
    // finder. False for null, when bound already, or for a kind of object
    // this host does not offer.
    virtual bool attachMesh(INaxUnknown* mesh) = 0;
    virtual bool attachScan(INaxUnknown* scan) = 0;
    virtual bool attachPoints(INaxUnknown* points) = 0;
    // slot 3: The boundary of the working set (mode 5 then selects by it).
    virtual bool detectBoundary() = 0;
    // slot 4: Selection mode 1..6 into the working set; with updateHost the
    // selection is written back to a scan or mesh.
    virtual bool selectByMode(int mode, double a, double b, bool updateHost) = 0;
    // slots 5..7
    virtual bool findComponents(double a, double b) = 0;
    virtual bool addComponentRegions() = 0;
    virtual bool notifyPointSelection() = 0;
    // slot 8
    virtual ValueArray<NaxVector>* componentParams() = 0;
    // slot 9: The scan's or mesh's transferred sets, else the finder's list
    // of that kind.
    virtual SetList* resultSets(int kind) = 0;
    // slots 10..13: builds; principal axes of the working set.
    virtual int initAxisSearch() = 0;
    virtual int findAxes(double a) = 0;
    virtual bool addAxisRegions() = 0;
    virtual ValueArray<NaxVector>* axisParams() = 0;
    // slots 14..17: builds; planes.
    virtual int initPlaneSearch() = 0;
    virtual int findPlanes(double a, double b) = 0;
    virtual bool addPlaneRegions() = 0;
    virtual ValueArray<Plane>* planeParams() = 0;
    // slot 18
    virtual double inverseScale() = 0;
    // slots 19..22: builds; cylinders over the directions across set A.
    virtual int findDirections(BitVector* set) = 0;
    virtual int findCylinders(double a, double b) = 0;
    virtual bool addCylinderRegions() = 0;
    virtual ValueArray<CircleRecord>* cylinderParams() = 0;
    // slots 23..25: cones.
    virtual bool buildDirectionHistogram(int unused) = 0;
    virtual int findCones(double a, double b) = 0;
    virtual bool addConeRegions() = 0;
    // slots 26..28: spheres.
    virtual bool initSphereSearch(int flag) = 0;
    virtual bool initSphereSearchDefault() = 0;
    virtual bool meanAndVariance(BitVector* set, double& upper, double& lower) = 0;
    // slots 29..36: spheres and targets.
    virtual int findSpheres(double a, double b, double c, double d) = 0;
    virtual int findTargets(double a) = 0;
    virtual int sumTargetRadii(double& sum) = 0;
    virtual double targetRadiusDeviation(double r) = 0;
    virtual int filterTargets(double a, double b) = 0;
    virtual int splitSpheres(double a, int count) = 0;
    virtual bool addSphereRegions() = 0;
    virtual int addTargetRegion() = 0;
    // slot 37
    virtual ValueArray<SphereRecord>* targets() = 0;
    // slots 38..41: the plane pick (point objects only).
    virtual bool beginPlanePick() = 0;
    virtual bool selectNearPlane(double distance) = 0;
    virtual bool acceptPlane() = 0;
    virtual bool cancelPlane() = 0;
    // slots 42..45: the cylinder pick.
    virtual bool beginCylinderPick() = 0;
    virtual bool selectNearCylinder(double distance) = 0;
    virtual bool acceptCylinder() = 0;
    virtual bool cancelCylinder() = 0;
    // slots 46..50: the host's selection.
    virtual bool resetSelection() = 0;
    virtual bool notifyHost() = 0;
    virtual bool refreshSelection() = 0;
    virtual void clearSelection() = 0;
    virtual void selectAll() = 0;
    // slots 51..54: the seed sets.
    virtual bool hasSeedSetA() = 0;
    virtual bool hasSeedSetB() = 0;
    virtual BitVector* seedSetA() = 0;
    virtual BitVector* seedSetB() = 0;
    // slot 55: projects the caller set onto its local planes.
    virtual bool nbhdPass() = 0;
};
