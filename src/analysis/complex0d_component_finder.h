#pragma once
// Complex0D_ComponentFinder: the engine that segments a point cloud into the
// surfaces it is made of. Over one host point set it computes per-point
// measures on worker threads (normals, curvature vectors, principal axes),
// builds images of them (the cloud's normals, its principal axes, a table
// of directions; each a host point set with an octree of its own), splits
// point sets into connected components, and searches planes, axes,
// cylinders, cones, spheres and spherical targets. Every search leaves a
// list of point sets (owned bit vectors, 1-based) with a parallel list of
// fitted parameters; the region operations hand the lists to the host's
// region handler as named regions.
//
// The operation class PointComponentFinder calls the operations one at a
// time in whatever order the host's workflow asks; each is complete in
// itself and leaves its results for the next one. init comes first.
//
// Per-point data live in the spatial octree's arrays, indexed by point
// number: the normal array (the normals), the float array (the distance
// field: the value of the last fit or pass for every point) and the vector
// array (curvature vectors or principal axes).
//
// Files: complex0d_component_finder.cpp (state, init, fits, regions),
// component_finder_measures.cpp (density and direction passes, the
// selection modes), component_finder_searches.cpp (the searches).
//
// Threads: init, initCurvature and initPrincipalAxes run workers on the
// module's thread pool (component_finder_threads.h); everything else runs on
// the caller's thread. Used by one caller at a time.
#include <memory>
#include <string>
#include <vector>

#include "data/arrays/dyn_array.h"
#include "data/arrays/value_array.h"
#include "data/points/typed_p_arrays.h"
#include "frame/iptr.h"
#include "geometry/lum_cone.h"
#include "geometry/nax_vector.h"
#include "geometry/plane.h"
#include "modifiers/complex0d_modifier.h"
#include "runtime/bit_vector.h"
#include "runtime/fit_records.h"

class INaxRegionHandler;
class IPtNbhd;
class INbhd;

class Complex0D_ComponentFinder : public Complex0D_Modifier {
public:
    using SetList = DynArray<BitVector*>;

    // The base over the writable input; the region handler may be null (the
    // region operations then answer false). The handler is not owned.
    Complex0D_ComponentFinder(IComplex0D* input, INaxRegionHandler* regionHandler);
    ~Complex0D_ComponentFinder() override;

    // ---- initialisation: octree, radii, normals, curvature, principal axes ----
    // Octree, radii for 5, 30, 60, 120 neighbours, the component level, the
    // working selection narrowed to `selection`, the normals (copied from
    // `normals` when given, else computed by workers) and the normal image.
    // Empties the plane, cylinder and sphere results. Answers 0.
    int init(const BitVector* selection, const RealPArray* normals);
    // Curvature vectors (a, b, a / b) of every working point; empties the
    // sphere results. Answers 0.
    int initCurvature();
    // Principal axes of the working points (narrowed to `set` when given)
    // and the axis image; caller set and mask := set. Answers 0.
    int initPrincipalAxes(BitVector* set);

    // ---- seed sets, selections ----
    bool setSeedSets(const BitVector* a, const BitVector* b);
    int numInSetA() const { return setA_.getNumSet(); }
    int numInSetB() const { return setB_.getNumSet(); }
    BitVector* setA() { return &setA_; }
    BitVector* setB() { return &setB_; }
    // true: current := the working selection; false: current emptied.
    bool setWorkingSelection(bool fromWorking);
    // The caller set := mask.
    void resetSelectionToMask();
    void beginPlaneSearch(BitVector* set);
    void beginSphereSearch(BitVector* set);

    // ---- fits and the distance field ----
    Plane fitPlane(const BitVector* set);
    CircleRecord fitCylinder(const BitVector* set);
    bool cylinderDistanceField(const CircleRecord& cylinder);
    SphereRecord fitSphereToSet(const BitVector* set);
    LumCone fitConeToSet(const BitVector* set);
    // out := the points of `limit` (null: current) whose field value is at
    // most r squared.
    void selectWithinDistance(BitVector* out, double r, const BitVector* limit);

    // ---- regions ----
    bool addPlaneRegion(const BitVector* set);
    bool addCylinderRegion(const BitVector* set);
    bool addTargetsRegion(const BitVector* set);
    bool addPlaneRegions();
    bool addCylinderRegions();
    bool addConeRegions();
    bool addSphereRegions();
    bool addAxisRegions();
    bool addComponentRegions();

    // ---- result lists ----
    SetList& components() { return components_; }
    SetList& planes() { return planes_; }
    SetList& cylinders() { return cylinders_; }
    SetList& cones() { return cones_; }
    SetList& spheres() { return spheres_; }
    SetList& axes() { return axes_; }
    ValueArray<Plane>& planeParams() { return planeParams_; }
    ValueArray<CircleRecord>& cylinderParams() { return cylinderParams_; }
    ValueArray<LumCone>& coneParams() { return coneParams_; }
    ValueArray<NaxVector>& axisParams() { return axisParams_; }
    ValueArray<NaxVector>& componentParams() { return componentParams_; }
    ValueArray<SphereRecord>& targets() { return targets_; }
    // 1 / the spatial octree's unit scale (0 without an octree).
    double inverseScale() const;

    // ---- per-point measures and the selections made from them ----
    void meanAndVariance(const BitVector* set, double& upper, double& lower);
    void computeMeasureMax();
    void computeAxisMeasureMax();
    void findDominantDirections();
    void buildDirectionHistogram();
    void selectByMeasure(BitVector* out, double t);                       // mode 1
    BitVector* markDirectionsByMeasure(double t);                         // modes 2, 4
    void selectByMeasureKeepingSeeds(BitVector* out, double t);           // modes 2, 4
    void selectByRatioRange(BitVector* out, double lower, double upper);  // mode 3
    void selectByValue(BitVector* out, double t);                         // mode 5
    void selectByAxisMeasure(BitVector* out, double t);                   // mode 6

    // ---- searches: components, planes, axes, cylinders, cones, spheres, targets ----
    int findComponents(double x);
    void keepSeedComponent(BitVector* set, const BitVector* seed);
    int findPlanes(double t, double r);
    void selectNearPlane(BitVector* set, const BitVector* seed, const Plane& plane,
                         IPtNbhd* nbhdObject, INbhd* nbhdService, float minCos);
    int findAxes(double unused);
    int findCylinders(double a, double b);
    int findCones(double a, double b);
    int findSpheres(double a, double b);
    int findTargets(double x);
    int refineTargets(double x);
    int filterTargets(double a, double b);
    int splitSpheres(double x, int n);
    int sumTargetRadii(double& sum) const;
    double targetRadiusDeviation(double r) const;
    void detectBoundary(BitVector* set);
    void nbhdPass();

    // ---- read by the workers and the tests ----
    int level() const { return level_; }
    double measureMax() const { return measureMax_; }
    int pointCount() const { return inPoints_ ? inPoints_->size() : 0; }
    const BitVector& boundary() const { return boundary_; }
    BitVector* current() { return current_.get(); }
    BitVector* mask() { return mask_.get(); }
    IOctree* normalOctree() { return normalOctree_.get(); }
    IOctree* directionOctree() { return directionOctree_.get(); }
    IOctree* axisOctree() { return axisOctree_.get(); }
    const FloatPArray& directions() const { return directions_; }
    // The file findAxes writes its diagnostics to; empty: the host's
    // temporary directory.
    void setDiagnosticsFolder(const char* folder) { diagnosticsFolder_ = folder ? folder : ""; }

    // The source name of the workers' assertions.
    static constexpr const char kWorkerSource[] = "modifier";

private:
    friend class Complex0D_ComponentFinder_Worker;
    // Runs one worker kind over the working selection (kind 0 normals, 1
    // curvature, 2 principal axes).
    void runWorkers(int kind);
    // A new point set over `points` and a new octree over it built with
    // (keyBits, allPoints); both replace what the pointers held.
    void buildImage(RealPArray* points, int keyBits, int allPoints, IPtr<IComplex0D>& image,
                    IPtr<IOctree>& octree);
    // Fills the distance field with the primitive's squared distances.
    void fillField(const LumGeomPrimitive& primitive);
    // The caller set (the base's user selection) := set; mask := set.
    void setCallerSet(BitVector* set);
    // One region named from the message; false without a handler.
    bool addRegion(const char* message, const BitVector& set);
    // The field array, sized to the point count.
    NaxMM::Array<float>& field();
    // A copy of the first component of `set` that meets `seed`; null when
    // none does.
    BitVector* seedComponent(const BitVector& set, const BitVector& seed, int level) const;
    // The point's normal from the octree's normal array.
    NaxVector normalOf(int point) const;
    // Direction passes: the Octaplex table and its image; the members of a
    // seed set with their normals; the first half's scores stored as
    // logarithms and mirrored (measureMax_ the largest raw one).
    bool buildDirectionTable();
    void seedNormals(const BitVector& set, std::vector<int>& seeds,
                     std::vector<NaxVector>& normals) const;
    void storeDirectionScores(std::vector<double>& score);
    // A sphere refinement of S (findSpheres, findTargets); answers the last
    // record.
    SphereRecord refineSphere(BitVector& s, double distance, bool relative, int minPasses);
    double sphereDistance(const SphereRecord& record) const;
    // Positions of the set's points (for the components' centroids).
    NaxVector centroidOf(const BitVector& set) const;

    INaxRegionHandler* regionHandler_ = nullptr;
    FloatPArray directions_;
    std::unique_ptr<BitVector> current_;
    std::unique_ptr<BitVector> mask_;
    BitVector setA_;
    BitVector setASaved_;
    BitVector markedDirections_;
    BitVector setBSaved_;
    BitVector setB_;
    BitVector boundary_;
    IPtr<IComplex0D> normalImage_;
    IPtr<IComplex0D> directionImage_;
    IPtr<IComplex0D> axisImage_;
    IPtr<IOctree> normalOctree_;
    IPtr<IOctree> directionOctree_;
    IPtr<IOctree> axisOctree_;
    SetList components_;
    SetList planes_;
    ValueArray<Plane> planeParams_{20};
    SetList cylinders_;
    ValueArray<CircleRecord> cylinderParams_{20};
    SetList cones_;
    ValueArray<LumCone> coneParams_{20};
    SetList spheres_;
    ValueArray<SphereRecord> targets_{20};
    SetList axes_;
    ValueArray<NaxVector> axisParams_{20};
    ValueArray<NaxVector> componentParams_{20};
    double measureMax_ = 0.0;
    int level_ = 0;
    // Per-direction modes of buildDirectionHistogram.
    std::vector<int> directionModes_;
    std::string diagnosticsFolder_;
};
