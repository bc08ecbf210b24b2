#pragma once
// The workers of Grid_DataSelector: InitThread and EvalThread one per scan
// of a batch; SelectThread, MoveThread and ChunkThread one per slice of a
// scan (Grid_DataSelector_Slice; the whole scan where the batch has a scan
// for every worker):
// - InitThread: normals (host grid normal calculator), scores 1, projector;
// - EvalThread: the scores (normal quality blurred, times the boundary
//   distance, which is measured on the calling thread while the pool is
//   built);
// - SelectThread: the selection rule against the scan's overlap list
//   (plain: rewrites the whole selection from validity and scores;
//   incremental: only takes points out of it); a plain one given
//   MergedPoints also merges every point it keeps, from the projections
//   the rule has just made (a kept point was compared with every
//   overlapping scan, exactly the surfaces its merge weighs);
// - MoveThread: the merge of the scan's kept points, written to the
//   outputs in scan and slice order (MergeOutput); points a SelectThread merged
//   already are only written;
// - ChunkThread: the chunked merge's sums of the kept points against one
//   chunk of the overlap list (Grid_DataSelector::accumulateChunk).
//
// Workers of slices read the scans (positions, normals, scores, colours,
// the valid points and the host projectors, which allow concurrent
// projections) and write only their own buffers or their own elements of
// the chunked merge's sums; the selection is read before the run and
// written after it, slice by slice, on the calling thread.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "data/grid/nax_grid_attribute.h"
#include "frame/iptr.h"
#include "grid/grid_data_selector.h"
#include "host_api/igrid_normal_calculator.h"
#include "runtime/nax_thread_pool_worker.h"

class Grid_DataSelector_ScanData;
class INaxPointSink;
class IRealPArray;
class LumNormal2Array;
class RealPArray;

class Grid_DataSelector_InitThread : public NaxThreadPoolWorker {
public:
    Grid_DataSelector_InitThread(Grid_DataSelector_ScanData& record, double tolerance);
    ~Grid_DataSelector_InitThread() override;
    void run() override;

private:
    Grid_DataSelector_ScanData& record_;
    double tolerance_;
    IPtr<IGrid_NormalCalculator> calculator_;
    IPtr<LumNormal2Array> normals_;
};

class Grid_DataSelector_EvalThread : public NaxThreadPoolWorker {
public:
    explicit Grid_DataSelector_EvalThread(Grid_DataSelector_ScanData& record);
    ~Grid_DataSelector_EvalThread() override;
    // The boundary distances, on the calling thread before the run (the
    // walk may make the scan's cell map), asking `stop` every few ten
    // thousand points; false once it answered true.
    bool measureBoundary(const std::function<bool()>& stop);
    void run() override;

private:
    Grid_DataSelector_ScanData& record_;
    std::unique_ptr<NaxGridAttribute> quality_;
    std::unique_ptr<NaxGridAttribute> boundaryDistance_;
};

class Grid_DataSelector_SelectThread : public NaxThreadPoolWorker {
public:
    // The rule on the points of `slice` (the caller has sized and loaded
    // the selection); reads the slice's words of the selection. `merged`
    // (plain only, may be null): the scan's merged points, which finish()
    // extends by the merge of the slice's kept points.
    Grid_DataSelector_SelectThread(const Grid_DataSelector& selector,
                                   Grid_DataSelector_ScanData& record, int overlapCount,
                                   const int* overlapList, bool checkNormals, bool incremental,
                                   Grid_DataSelector_Slice slice,
                                   Grid_DataSelector_MergedPoints* merged = nullptr);
    ~Grid_DataSelector_SelectThread() override;
    void run() override;
    // On the calling thread after the run: writes the slice's words into
    // the selection and appends its merged points to the scan's.
    void finish();

private:
    const Grid_DataSelector& selector_;
    Grid_DataSelector_ScanData& record_;
    int overlapCount_;
    const int* overlapList_;
    bool checkNormals_;
    bool incremental_;
    Grid_DataSelector_Slice slice_;
    std::vector<uint32_t> words_;  // the selection's words from slice_.first >> 5 on
    Grid_DataSelector_MergedPoints* merged_;
    Grid_DataSelector_MergedPoints own_;  // the slice's merged points
    bool done_ = false;                   // the run reached the slice's end
};

// The outputs of the merge, written by one worker at a time in the order
// of their turns (their places in the batch).
struct Grid_DataSelector_MergeOutput {
    RealPArray* pointsOut = nullptr;
    INaxPointSink* pointSink = nullptr;
    IRealPArray* normalsOut = nullptr;
    bool anyColour = false;
    std::mutex lock;
    std::condition_variable turnTaken;
    int turn = 0;
};

class Grid_DataSelector_MoveThread : public NaxThreadPoolWorker {
public:
    // `turn`: the worker's place among the writers of its batch. `merged`
    // (may be null): the scan's points, written as they are when ready
    // (then the slice is the whole scan).
    Grid_DataSelector_MoveThread(const Grid_DataSelector& selector,
                                 Grid_DataSelector_ScanData& record, int overlapCount,
                                 const int* overlapList, Grid_DataSelector_MergeOutput& output,
                                 int turn, Grid_DataSelector_Slice slice,
                                 Grid_DataSelector_MergedPoints* merged = nullptr);
    void run() override;

private:
    // Waits for the worker's turn, writes its points and passes the turn on.
    void write(const Grid_DataSelector_MergedPoints& points, bool ownColours);

    const Grid_DataSelector& selector_;
    Grid_DataSelector_ScanData& record_;
    int overlapCount_;
    const int* overlapList_;
    Grid_DataSelector_MergeOutput& output_;
    int turn_;
    Grid_DataSelector_Slice slice_;
    Grid_DataSelector_MergedPoints* merged_;
};

class Grid_DataSelector_ChunkThread : public NaxThreadPoolWorker {
public:
    // The sums of the kept points of `slice`, whose first kept point is the
    // selection's member number `ordinal` (1-based) and so the sums' entry
    // of that number. `firstChunk`: the sums start from the points' own
    // (the caller has sized the sums to every kept point).
    Grid_DataSelector_ChunkThread(const Grid_DataSelector& selector,
                                  const Grid_DataSelector_ScanData& record, int chunkCount,
                                  const int* chunkList, Grid_DataSelector::MergeSums& sums,
                                  Grid_DataSelector_Slice slice, int ordinal, bool firstChunk);
    void run() override;

private:
    const Grid_DataSelector& selector_;
    const Grid_DataSelector_ScanData& record_;
    int chunkCount_;
    const int* chunkList_;
    Grid_DataSelector::MergeSums& sums_;
    Grid_DataSelector_Slice slice_;
    int ordinal_;
    bool firstChunk_;
};
