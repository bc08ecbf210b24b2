#pragma once
// Complex0D_NormalOrienter: gives the normals of an unordered host point set
// one consistent direction. prepare fills in missing normals and rates how
// trustworthy each working point's normal is; orient starts at the most
// trustworthy point and grows the oriented region outward, always going on
// at the point with the most trustworthy support from oriented neighbours,
// turning each newly reached normal to agree with the sum of its oriented
// neighbours' normals. Finally every normal is reversed when the point with
// the smallest x has a normal with a positive first non-zero component, so
// the normals point outward on a closed surface. The x coordinates are
// compared as floats relative to the working points' local origin
// (data/points/local_origin.h), so that a cloud far from zero picks the
// same point as the same cloud at zero (ties: the first in point order).
//
// A modifier without an interface or registration: the normal tools and the
// normal repairer build it directly over a point set.
//
// The rating (score) of a point is 1 - sqrt(l0 / l1) from the spread values
// l0 <= l1 of its neighbourhood fit (INbhd::spreadValues), 0 when l1 is 0:
// near 1 on a clean thin patch, lower where the surface is noisy, curved at
// the neighbourhood's scale, or an edge. A point's priority is
// score x (number of oriented neighbours that reached it); an unreached
// point waits at score - 1 (at most 0), the seed at 1.
//
// Only working points take part: the live points, narrowed by the subset of
// setSelection at prepare. Points outside them are never pushed and never
// changed, also when they lie in a working point's neighbourhood.
//
// Threads: prepare fits the points on the module's thread pool (each point
// rated on its own, the seed chosen afterwards in point order, so results do
// not depend on the thread count); orient runs on the calling thread.
//
// Cancel: both steps poll for it through their progress reports (every
// hundredth of the points and at least every tenth of a second) as the
// object's progress settings allow. A cancelled prepare leaves the heap
// empty; a cancelled orient stops where it is, without the final flip and
// the change notice; both answer false and so does every later orient
// until the next prepare. The normals written so far stay: the callers
// keep a snapshot that puts them back.

#include <memory>

#include "analysis/orient_heap.h"
#include "frame/iptr.h"
#include "modifiers/complex0d_modifier.h"
#include "runtime/bit_vector.h"
#include "runtime/nax_mm_array.h"

class INbhd;
class IPtNbhd;
class NaxThreadPoolWorker;

class Complex0D_NormalOrienter : public Complex0D_Modifier {
public:
    static constexpr const char kClassName[] = "Complex0D_NormalOrienter";
    // Neighbours kept around each popped point.
    static constexpr int kPropagationNeighbours = 30;

    // A point's record.
    struct PointData {
        float score;
        float normalSum[3];
        int reachCount;
        float priority;
        int heapHandle;
    };
    using PointDataArray = NaxMM::Array<PointData, NaxMM::Splitter<PointData>>;

    // Over the point set in its writable form.
    explicit Complex0D_NormalOrienter(IComplex0D* pointSet);
    ~Complex0D_NormalOrienter() override;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    // The points whose normals the next prepare works on (not owned; the
    // working selection is intersected with it at prepare). Null keeps the
    // working set as it is. True.
    bool setSelection(BitVector* subset) override;
    using Complex0D_Modifier::setSelection;

    // Builds the records. Mode 0 uses the radius holding about 30
    // neighbours, mode 2 about 120, any other about 60. Normals shorter than
    // 0.5 are estimated from their neighbourhood fit and written (zero when
    // the fit fails). False without a normal array or when cancelled.
    bool prepare(int mode);
    // Orients every prepared point, then tells the point set its normals
    // changed, as oriented. Nothing without a normal array. False when
    // cancelled (here or in prepare).
    bool orient();
    bool wasCancelled() const { return cancelled_; }

    // ---- parts, for checks ---------------------------------------------------
    const PointData& record(int point) const { return *data_.at(point); }
    const OrientHeap& heap() const { return heap_; }
    int seed() const { return seed_; }
    // The point with the smallest x among the working points, relative to
    // their local origin (0: none).
    int referencePoint() const;
    // Reverses every working point's normal.
    void flipAll();
    // Pops and orients one point (the heap must not be empty).
    void orientNext();

private:
    // Rates the points of one worker's run.
    void rateRun(NaxThreadPoolWorker* worker);
    static float priorityOf(const void* self, int point);
    void putRecord(int point, const PointData& d) { data_.set(point, d); }

    struct WorkerFit;

    PointDataArray data_;
    OrientHeap heap_;
    BitVector visited_;
    BitVector* subset_ = nullptr;
    double radius_ = 1.0;  // model units
    IPtr<IPtNbhd> nbhd_;
    IPtr<INbhd> fitter_;
    // A smaller neighbourhood (about 45 points) that orient searches first.
    IPtr<IPtNbhd> nearNbhd_;
    int seed_ = 0;
    bool cancelled_ = false;
    // The work split of prepare.
    int runs_ = 0;
    std::unique_ptr<int[]> runFirst_;
    std::unique_ptr<int[]> runOrdinal_;
    WorkerFit* fits_ = nullptr;
};
