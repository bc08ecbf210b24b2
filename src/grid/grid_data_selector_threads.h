#pragma once
// The workers of Grid_DataSelector, one per scan of a batch:
// - InitThread: normals (host grid normal calculator), scores 1, projector;
// - EvalThread: the scores (normal quality blurred, times the boundary
//   distance, both made on the calling thread while the pool is built);
// - SelectThread: the selection rule against the scan's overlap list
//   (plain: rewrites the whole selection from validity and scores;
//   incremental: only takes points out of it); a plain one given
//   MergedPoints also merges every point it keeps, from the projections
//   the rule has just made (a kept point was compared with every
//   overlapping scan, exactly the surfaces its merge weighs);
// - MoveThread: the merge of the scan's kept points, written to the
//   outputs in scan order (MergeOutput); points a SelectThread merged
//   already are only written.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "data/grid/nax_grid_attribute.h"
#include "frame/iptr.h"
#include "host_api/igrid_normal_calculator.h"
#include "runtime/nax_thread_pool_worker.h"

class Grid_DataSelector;
class Grid_DataSelector_ScanData;
struct Grid_DataSelector_MergedPoints;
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
    void run() override;

private:
    Grid_DataSelector_ScanData& record_;
    std::unique_ptr<NaxGridAttribute> quality_;
    std::unique_ptr<NaxGridAttribute> boundaryDistance_;
};

class Grid_DataSelector_SelectThread : public NaxThreadPoolWorker {
public:
    // `merged` (plain only, may be null): receives the merge of the kept
    // points.
    Grid_DataSelector_SelectThread(const Grid_DataSelector& selector,
                                   Grid_DataSelector_ScanData& record, int overlapCount,
                                   const int* overlapList, bool checkNormals, bool incremental,
                                   Grid_DataSelector_MergedPoints* merged = nullptr);
    void run() override;

private:
    const Grid_DataSelector& selector_;
    Grid_DataSelector_ScanData& record_;
    int overlapCount_;
    const int* overlapList_;
    bool checkNormals_;
    bool incremental_;
    Grid_DataSelector_MergedPoints* merged_;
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
    // (may be null): the scan's points, written as they are when ready.
    Grid_DataSelector_MoveThread(const Grid_DataSelector& selector,
                                 Grid_DataSelector_ScanData& record, int overlapCount,
                                 const int* overlapList, Grid_DataSelector_MergeOutput& output,
                                 int turn, Grid_DataSelector_MergedPoints* merged = nullptr);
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
    Grid_DataSelector_MergedPoints* merged_;
};
