#pragma once
// Grid_DataSelector: the best data among overlapping ordered scans.
//
// Every grid point of every scan gets a score in 0..1: the cubed cosine
// between its normal and the scanner's view direction, blurred over the
// grid, times its distance from the scan's border (full ten grid steps
// inside). Scans whose boxes meet (closed intervals) overlap. A point stays
// selected unless an overlapping scan offers a strictly better score where
// the point's own scanner ray meets that scan's surface within the
// tolerance; with `normalsOut` given, a competitor whose normal there is
// opposed (dot below -0.5) is not compared. The kept points of all scans
// can then be merged into one output: each moves to the score-weighted
// mean of itself and of the overlapping surfaces along its normal, with
// score-weighted colours and its own normal.
//
// Passes: initialize (normals, scores 1, projectors; one scan at a time),
// then select: phase 1 scores, phase 2 selection, phase 3 merge (only with
// `pointsOut` or `pointSink`). Phases run at most min(lumThreadCount, 4)
// workers. Scans are made resident in batches; in memory-saving mode every
// scan outside the working set is released, and a scan overlapping more
// than 7 scans is handled against chunks of its overlap list (its merged
// points then reach only `pointSink`).
//
// A batch with fewer scans than workers (in memory-saving mode phases 2 and
// 3 take one scan at a time) shares the points of each scan among the
// workers: contiguous slices, each gathering its results apart, joined in
// slice order afterwards, so the results are those of one loop.
//
// Phase 3 appends the points of a batch scan by scan in scan order, so the
// output is the same at any thread count. Outside memory-saving mode phase
// 2 merges the points it keeps from the projections it makes for the rule
// (each kept point was compared with every overlapping scan, the surfaces
// its merge weighs), and phase 3 only writes them: the same output without
// projecting every kept point a second time.
//
// The merge sums its points in doubles relative to a local origin
// (origin(): data/points/local_origin.h over the box of every scan, zero
// for scans near zero or when every scan holds floats), so that they keep
// the scans' precision wherever the scans sit, and the merged points leave
// in the data's coordinates, a kept point that no overlapping surface
// joined exactly where its scan holds it (a point array of doubles keeps
// them so, one of floats rounds them as its scans' floats are; the point
// sink takes floats).
//
// `select` before `initialize` does nothing. Every pass asks for a cancel
// as it reports (the initialisation between a scan's stages, the scores
// every few rows of the blur): a cancel in `initialize` leaves the
// selector uninitialised, one in phase 1 or 2 ends `select` at once
// without merged output and with every selection as phase 2 found it.

#include <vector>

#include "data/points/typed_p_arrays.h"
#include "frame/iptr.h"
#include "frame/query_context.h"
#include "grid/grid_data_selector_scan_data.h"
#include "grid/igrid_data_selector.h"
#include "runtime/bit_vector.h"
#include "runtime/nax_mm_array.h"

class INaxProgress2;
class NaxCriticalSection;
class NaxThreadPool;

// The merged points of one scan, in its selection's order: positions (in
// the data's coordinates, three doubles each), colours (when the scan has
// them) and normals, three floats each.
struct Grid_DataSelector_MergedPoints {
    std::vector<double> positions;
    std::vector<float> colours, normals;
    bool ready = false;  // made by the selection
};

// Points first..last of one scan: a share of a worker. The slices of a scan
// follow each other; every one but the first starts on a word of the
// selection (a multiple of 32), so that no two share a word.
struct Grid_DataSelector_Slice {
    int first = 1;
    int last = 0;
};

class Grid_DataSelector : public virtual IGrid_DataSelector {
public:
    static constexpr const char kClassName[] = "Grid_DataSelector";
    // The most workers that run at once.
    static constexpr int kMaxThreads = 4;
    // A scan overlapping more scans than this is handled against chunks of
    // its overlap list in memory-saving mode.
    static constexpr int kMaxOverlapsAtOnce = 7;
    // A batch with fewer scans than workers cuts each scan into slices,
    // about this many per worker, of at least kMinSlicePoints points.
    static constexpr int kSlicesPerWorker = 4;
    static constexpr int kMinSlicePoints = 256;

    // Points 1..n cut into at most `parts` slices of about equal length
    // and about kMinSlicePoints points or more (always at least one: 1..n).
    static std::vector<Grid_DataSelector_Slice> slices(int n, int parts);
    // The slices per scan of a batch of `scans` scans run by `threads`
    // workers: one when every worker has a scan of its own.
    static int slicesPerScan(int scans, int threads);

    Grid_DataSelector() = default;
    ~Grid_DataSelector() override;
    Grid_DataSelector(const Grid_DataSelector&) = delete;
    Grid_DataSelector& operator=(const Grid_DataSelector&) = delete;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool setMemorySaving(bool on) override;
    bool memorySaving() override { return memorySaving_; }
    void setSelectInPlace(bool inPlace) override;
    void addScan(IScan* scan, BitVector* selection) override;
    bool initialize(double tolerance) override;
    bool select(RealPArray* pointsOut, INaxPointSink* pointSink, IRealPArray* normalsOut) override;
    DistanceInfo* distanceStatistics() override;

    int scanCount() const { return static_cast<int>(scans_.size()); }
    // The tolerance the last initialize was given.
    double tolerance() const { return tolerance_; }
    // Record i (1-based).
    Grid_DataSelector_ScanData& record(int i) const { return *scans_[i - 1]; }

    // Batches. pageInBatch: the size n of the batch of scans first ..
    // first + n - 1 (at most maxBatch), made resident; a batch that does
    // not become resident loses its last scan until it does or one is
    // left. planBatch: the size of the batch from `first` for phases 2 and
    // 3, with the chunk sizes of the overlap list of `first` into `chunks`
    // (several chunks only for a single scan in memory-saving mode).
    // pageInSet: makes `scan` and the first `count` scans of `list`
    // resident, releasing every other scan.
    int pageInBatch(int first, int maxBatch);
    int planBatch(int first, int maxBatch, std::vector<int>& chunks);
    void pageInSet(int scan, int count, const int* list);
    // The overlap list of scan i (1-based scans), after select found them.
    const std::vector<int>& overlaps(int i) const { return overlaps_[i - 1]; }

    // Finds the overlap lists and the origin (select does, and frees the
    // lists at its end).
    void findOverlaps();
    // The local origin of the merged points, found by findOverlaps.
    const NaxVector& origin() const { return origin_; }

    // The chunked merge of one scan against one chunk of its overlap list,
    // into the work arrays; then the accumulated points to the sink. The
    // work arrays hold, per selected point, the weighted position (relative
    // to the origin) and colour sums, the own normal and the weight.
    struct MergeSums {
        IPtr<FloatPArray> positions{new FloatPArray(1024)};
        IPtr<FloatPArray> colours{new FloatPArray(1024)};
        IPtr<FloatPArray> normals{new FloatPArray(1024)};
        NaxMM::Array<float, NaxMM::Splitter<float>> weights;
    };
    void accumulateChunk(Grid_DataSelector_ScanData& record, int chunkCount, const int* chunkList,
                         MergeSums& sums);
    void writeAccumulated(Grid_DataSelector_ScanData& record, MergeSums& sums, INaxPointSink& sink);

private:
    // Releases every scan outside residentSet_ (bulk switch on around it),
    // then pages in every scan of the set; whether all became resident.
    bool pageInResidentSet();
    void releaseOutside(int first, int last);
    // The progress display's text (opening the display on first use), and
    // its closing.
    void showText(const char* text);
    void closeDisplay();
    bool runScores(int batchLimit, int threads);
    // With `premerge`, the plain batches also merge the points they keep
    // (merged_), so that phase 3 only writes them.
    bool runSelection(int batchLimit, int threads, bool checkNormals, bool premerge);
    // The rule on the n scans from `first`, their slices on at most
    // `threads` workers, progress over start..end percent: each scan
    // against its overlap list, or (list given, one scan) against those
    // listCount scans. Incremental: only takes points out of the
    // selections. False when cancelled.
    bool selectScans(int first, int n, int threads, int start, int end, const int* list,
                     int listCount, bool checkNormals, bool incremental, bool premerge);
    void runMerge(int batchLimit, int threads, RealPArray* pointsOut, INaxPointSink* pointSink,
                  IRealPArray* normalsOut);
    // The progress range of the batch first .. first + n - 1, in percent.
    void batchRange(int first, int n, int& start, int& end) const;

    bool memorySaving_ = false;
    bool noOverlap_ = false;
    bool initialized_ = false;
    double tolerance_ = 0;
    NaxVector origin_;
    std::vector<Grid_DataSelector_ScanData*> scans_;
    BitVector residentSet_{10};
    std::vector<std::vector<int>> overlaps_;
    std::vector<Grid_DataSelector_MergedPoints> merged_;  // per scan, during select
    INaxProgress2* display_ = nullptr;                    // while select or initialize runs
};
