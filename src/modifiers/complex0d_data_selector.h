#pragma once
// Complex0D_DataSelector: merges overlapping point sets (sources, scans of
// the same object) into one output point set, keeping the better data where
// they overlap. Not registered: its operation class builds it directly,
// fills it with addSource, sets the match distance with setThreshold and
// starts it with run.
//
// Weights: with a positive match distance every point of a source gets a
// weight from 0.1 on the source's boundary (Complex0D_BoundaryDetector) up
// to 1.0 ten rings (of the 6 nearest neighbours) inside it; without the
// weight pass every weight reads as unset, the largest float, so all tie.
//
// Merge: sources in order, points in order. A point looks for its
// counterpart in every other source whose box (its live points widened by
// the match distance) meets its own (IComplex0D_Locator::findCounterpart
// along the point's normal within the match distance). A counterpart of a
// larger weight, or of the same weight in an earlier source, drops the
// point; otherwise the point absorbs its counterparts: one output point at
// the weighted mean of its own position and the counterparts projected
// onto its normal line, with the mean normal (each counterpart normal
// turned to agree with the sum unless every source is consistently
// oriented) and its own colour; the counterparts leave their sources. A
// negative match distance concatenates: every live point of every source,
// weight 1, no matching. Sources without normals are skipped unless
// concatenating. Each source's selection becomes the points it contributed.
//
// Memory: between sources, when the host memory manager holds at least
// 20000 units and 60 % of its limit (at most 65536), the other sources and
// the outputs let their data be paged out. Without a memory manager nothing
// is released.
//
// Runs on the caller's thread. The weight pass can be cancelled; the merge
// pass reports every 1024 points of a source and answers a cancel there, or
// after a source, by taking back what it did.

#include <memory>
#include <vector>

#include "frame/iptr.h"
#include "frame/progress_callback_object.h"
#include "geometry/box3.h"
#include "runtime/bit_vector.h"

class IComplex0D;
class IComplex0D_Locator;
class RealPArray;

class Complex0D_DataSelector : public ProgressCallbackObject {
public:
    // One source, in the order added.
    struct DataSource {
        DataSource(IComplex0D* set, BitVector* selection);
        ~DataSource();
        DataSource(const DataSource&) = delete;
        DataSource& operator=(const DataSource&) = delete;

        // The selection (all points when empty) less the exclusion set and
        // the points absorbed by other sources.
        void liveSet(BitVector& out) const;
        // Lets the source's data be paged out.
        void release();
        // The weight of a point: unset, the largest float.
        float weight(int i) const;

        IComplex0D* set;
        BitVector* selection;
        std::vector<float> weights;
        IPtr<IComplex0D_Locator> locator;
        double searchRadius = 0.0;
        BitVector kept;
        BitVector removed;
        Box3 box;
    };

    Complex0D_DataSelector();
    ~Complex0D_DataSelector() override;

    // Appends a source (the set and its selection stay the caller's);
    // answers it.
    DataSource* addSource(IComplex0D* set, BitVector* selection);
    // The match distance (negative: concatenate); every source's box is
    // widened by max(t, 0).
    void setThreshold(double t);
    // Merges into the output arrays (normals may be null). *oriented says
    // whether every source counts as consistently oriented. False when
    // cancelled (the outputs and the sources' selections as they were).
    bool run(RealPArray* points, RealPArray* normals, bool* oriented);

    int sourceCount() const { return static_cast<int>(sources_.size()); }
    DataSource& source(int i) { return *sources_[static_cast<size_t>(i - 1)]; }
    double threshold() const { return threshold_; }
    // The sources (1-based numbers) other than i whose boxes meet its box.
    std::vector<int> overlappingSources(int i) const;
    // Releases the memory of every source but `keep` (and of the outputs)
    // when the host memory manager is full enough; answers whether it did.
    bool relieveMemory(int keep);

private:
    bool weightPass();
    bool mergePass(bool* oriented);

    std::vector<std::unique_ptr<DataSource>> sources_;
    double threshold_ = 1.7976931348623157e308;
    RealPArray* outPoints_ = nullptr;
    RealPArray* outNormals_ = nullptr;
};
