#pragma once
// PointComponentFinder: the operation class of IPointComponentFinder over a
// PointComponentFinderImpl context (null until an attach succeeds).
// Registered; the host makes it by class name.
//
// PointSphereEvaluator: the operation class of IPointSphereEvaluator over
// the same kind of context. Registered.
#include <memory>

#include "tools/ipoint_component_finder.h"
#include "tools/ipoint_sphere_evaluator.h"

class PointComponentFinderImpl;
class Complex0D_ComponentFinder;

class PointComponentFinder : public virtual IPointComponentFinder {
public:
    static constexpr const char kClassName[] = "PointComponentFinder";
    // The source name and lines of the nested-pick assertions.
    static constexpr const char kSource[] = "pointcomponentfinder";
    static constexpr int kPlanePickLine = 1044;
    static constexpr int kCylinderPickLine = 1119;

    PointComponentFinder();
    PointComponentFinder(const PointComponentFinder&) = delete;
    PointComponentFinder& operator=(const PointComponentFinder&) = delete;
    ~PointComponentFinder() override;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool attachMesh(INaxUnknown* mesh) override;
    bool attachScan(INaxUnknown* scan) override;
    bool attachPoints(INaxUnknown* points) override;
    bool detectBoundary() override;
    bool selectByMode(int mode, double a, double b, bool updateHost) override;
    bool findComponents(double a, double b) override;
    bool addComponentRegions() override;
    bool notifyPointSelection() override;
    ValueArray<NaxVector>* componentParams() override;
    SetList* resultSets(int kind) override;
    int initAxisSearch() override;
    int findAxes(double a) override;
    bool addAxisRegions() override;
    ValueArray<NaxVector>* axisParams() override;
    int initPlaneSearch() override;
    int findPlanes(double a, double b) override;
    bool addPlaneRegions() override;
    ValueArray<Plane>* planeParams() override;
    double inverseScale() override;
    int findDirections(BitVector* set) override;
    int findCylinders(double a, double b) override;
    bool addCylinderRegions() override;
    ValueArray<CircleRecord>* cylinderParams() override;
    bool buildDirectionHistogram(int unused) override;
    int findCones(double a, double b) override;
    bool addConeRegions() override;
    bool initSphereSearch(int flag) override;
    bool initSphereSearchDefault() override { return initSphereSearch(0); }
    bool meanAndVariance(BitVector* set, double& upper, double& lower) override;
    int findSpheres(double a, double b, double c, double d) override;
    int findTargets(double a) override;
    int sumTargetRadii(double& sum) override;
    double targetRadiusDeviation(double r) override;
    int filterTargets(double a, double b) override;
    int splitSpheres(double a, int count) override;
    bool addSphereRegions() override;
    int addTargetRegion() override;
    ValueArray<SphereRecord>* targets() override;
    bool beginPlanePick() override;
    bool selectNearPlane(double distance) override;
    bool acceptPlane() override;
    bool cancelPlane() override;
    bool beginCylinderPick() override;
    bool selectNearCylinder(double distance) override;
    bool acceptCylinder() override;
    bool cancelCylinder() override;
    bool resetSelection() override;
    bool notifyHost() override;
    bool refreshSelection() override;
    void clearSelection() override;
    void selectAll() override;
    bool hasSeedSetA() override;
    bool hasSeedSetB() override;
    BitVector* seedSetA() override;
    BitVector* seedSetB() override;
    bool nbhdPass() override;

    // The finder (null before a successful attach), for tests.
    Complex0D_ComponentFinder* finder() const;

private:
    // The finder, or null without a context or finder.
    Complex0D_ComponentFinder* f() const;
    // The finder, built first when there is none.
    Complex0D_ComponentFinder* built();
    // The seed sets to the point object after regions were added.
    void handSeedSets();
    // The snapshot of a pick (the assertion when one is open).
    void takeSnapshot(int line);
    // Scan or mesh: the finder's sphere sets into resultSets_ in the scan's
    // numbering or as sets of the mesh's triangles; `transferred` does it for a non-zero result and
    // answers it.
    void transferSpheres();
    int transferred(int result);
    std::unique_ptr<PointComponentFinderImpl> context_;
};

class PointSphereEvaluator : public virtual IPointSphereEvaluator {
public:
    static constexpr const char kClassName[] = "PointSphereEvaluator";

    PointSphereEvaluator();
    PointSphereEvaluator(const PointSphereEvaluator&) = delete;
    PointSphereEvaluator& operator=(const PointSphereEvaluator&) = delete;
    ~PointSphereEvaluator() override;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool attachMesh(INaxUnknown* mesh) override;
    bool attachScan(INaxUnknown* scan) override;
    bool attachPoints(INaxUnknown* points) override;
    bool evaluateSphere(SphereRecord& out) override;
    bool meanAndVariance(double& upper, double& lower) override;

private:
    std::unique_ptr<PointComponentFinderImpl> context_;
};
