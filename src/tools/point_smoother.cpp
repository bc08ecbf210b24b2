/*
 * Smooths the positions of a point object, or of a disk object chunk by chunk. attach takes a
 * snapshot and prepare binds a smoothing algorithm to it; smooth then writes new positions, which
 * keepPositions turns into the next source and restorePositions takes back. The session ends with
 * cancel, which swaps the snapshot in again, or with finish, which gives it to the object's
 * history. Candidates take effect at the next prepare, so they are set before attach. smoothObject
 * runs a temporary tool for a pass, while smoothDiskObject drives Complex0D_Smoother itself.
 */
#include "tools/point_smoother.h"

#include <cfloat>
#include <climits>
#include <vector>

#include "data/points/real_p_array.h"
#include "data/points/typed_p_arrays.h"
#include "frame/query_context.h"
#include "host_api/icomplex0d.h"
#include "host_api/igui_busy_state.h"
#include "host_api/inax_disk_obj.h"
#include "host_api/inax_points.h"
#include "host_api/inax_progress.h"
#include "modifiers/complex0d_crease_calculator.h"
#include "modifiers/complex0d_smoother.h"
#include "modifiers/host_object.h"
#include "runtime/bit_vector.h"
#include "runtime/lum_progress_split.h"
#include "tools/point_history_state.h"
#include "tools/point_tool_frame.h"

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr int kCreaseSamples = 10000;

bool aborted() {
    IPtr<IGuiBusyState> busy = newHostObject<IGuiBusyState>();
    return busy && busy->abortRequested();
}

}  // namespace

PointSmoother::~PointSmoother() {
    // Released by hand because source_ and history_ are declared after these two and would
    // otherwise be destroyed first, while the algorithm and the set were given their arrays.
    algorithm_.release();
    complex_.release();
}

bool PointSmoother::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IPointSmoother*>(this),
                              IPointSmoother::kInterfaceName);
}

bool PointSmoother::setCandidates(BitVector* candidates, bool allPoints) {
    // The vector stays the caller's, and prepare removes the deleted points from it in place.
    candidates_ = candidates;
    allPoints_ = allPoints;
    return true;
}

bool PointSmoother::attach(INaxUnknown* object) {
    INaxPoints* points = pointsToAttach(points_, object);
    if (!points) return false;
    points_ = points;
    changed_ = false;
    // The snapshot must precede prepare, which reads the saved positions as its source and as the
    // reference for distances.
    history_ = new PointHistoryState;
    history_->init(points_, IPointHistoryState::kBitVectors | IPointHistoryState::kPositions);
    prepare();
    return true;
}

// Decides which points may move: all live points if allPoints_ is set, otherwise the given
// candidates, otherwise the live part of the selection. With no candidates and nothing selected it
// sets allPoints_ itself, and that choice stays for later calls until setCandidates changes it.
void PointSmoother::prepare() {
    complex_ = newHostObject<IComplex0D>();
    BitVector* selected = points_->selectedBits();
    BitVector* deleted = points_->deletedBits();
    if (deleted) selected->andNot(*deleted);
    BitVector* selection = candidates_ ? candidates_ : selected;
    if (!allPoints_ && !candidates_ && selected->getNumSet() == 0) allPoints_ = true;
    if (allPoints_) {
        ownCandidates_ = std::make_unique<BitVector>(livePoints(*points_));
        candidates_ = ownCandidates_.get();
        selection = candidates_;
    }
    // After keepPositions the kept copy is smoothed, while the algorithm still gets the saved
    // positions as its second argument, so distances go on counting from attach.
    RealPArray* smoothingSource = source_ ? source_.get() : history_->savedPositions();
    if (complex_) complex_->init(smoothingSource, deleted, nullptr, 0);
    algorithm_ = newHostObject<IComplex0D_Smoother>();
    if (candidates_ && deleted) candidates_->andNot(*deleted);
    if (algorithm_)
        algorithm_->init(complex_.get(), history_->savedPositions(), points_->positions(),
                         points_->normalsArray(), selection);
}

void PointSmoother::restorePositions() {
    if (!points_ || !history_ || !changed_) return;
    changed_ = false;
    RealPArray* saved = history_->savedPositions();
    RealPArray* positions = points_->positions();
    for (int i = 1; i <= saved->size(); ++i) {
        double p[3];
        saved->getDoubles(i, p);
        positions->setDoubles(i, p);
    }
    // Without this and the new prepare, the next smooth would start from the positions kept
    // earlier.
    source_.reset();
    points_->redraw(1);
    prepare();
}

bool PointSmoother::smooth(int type, int kind, double maxDistance, bool checkCancel,
                           int serviceArg1, int serviceArg2, int serviceArg3) {
    if (!points_ || !algorithm_) return false;
    copyProgressSettings(*points_, algorithm_.get());
    const bool done = algorithm_->run(type, kind, maxDistance, checkCancel, serviceArg1,
                                      serviceArg2, serviceArg3);
    points_->redraw(1);
    // Set even when the run failed or was stopped, since positions may be partly rewritten and
    // restorePositions does nothing without it.
    changed_ = true;
    return done;
}

void PointSmoother::keepPositions() {
    if (!points_ || !history_) return;
    // A copy is needed because the next smooth writes into the object's own array while reading
    // its source.
    source_.reset(points_->positions()->copy(false));
    prepare();
}

void PointSmoother::notifySelection(int redrawKind) {
    points_->selectionChanged();
    points_->pointsChanged();
    points_->redraw(redrawKind);
}

void PointSmoother::restoreSelection(bool clear) {
    if (!points_ || !history_) return;
    BitVector* selected = points_->selectedBits();
    if (clear)
        selected->clearAll();
    else
        *selected = *history_->savedSelection();
    *points_->deletedBits() = *history_->savedDeleted();
    notifySelection(1);
}

// Takes back an earlier deleteMoved by restoring the saved deleted bits, then lets the algorithm
// mark moved points in the selection, or with clear leaves the selection empty.
void PointSmoother::selectMoved(double minMove, bool addUnfitted, bool clear) {
    if (!points_ || !history_ || !algorithm_) return;
    BitVector* selected = points_->selectedBits();
    if (clear) selected->clearAll();
    *points_->deletedBits() = *history_->savedDeleted();
    if (!clear) algorithm_->selectMoved(selected, minMove, addUnfitted);
    notifySelection(0);
}

// Starts from the saved deleted bits, so trying minMove 0.1 and then 0.5 does not leave the points
// of the first try deleted. Unlike in selectMoved, clear just empties the selection, and moved
// points are still deleted.
void PointSmoother::deleteMoved(double minMove, bool addUnfitted, bool clear) {
    if (!points_ || !history_ || !algorithm_) return;
    BitVector* selected = points_->selectedBits();
    BitVector* deleted = points_->deletedBits();
    if (clear)
        selected->clearAll();
    else
        *selected = *history_->savedSelection();
    *deleted = *history_->savedDeleted();
    algorithm_->selectMoved(deleted, minMove, addUnfitted);
    selected->andNot(*history_->savedDeleted());
    selected->andNot(*deleted);
    notifySelection(1);
}

// The snapshot is swapped back and dropped without reaching the object's history. With no
// algorithm left, a later smooth answers false.
void PointSmoother::cancel() {
    if (history_) {
        history_->swap(false);
        history_.release();
    }
    algorithm_.release();
    complex_.release();
}

void PointSmoother::finish() {
    if (points_ && history_) {
        points_->addHistoryItem(history_.get());
        // Dropped here so that a later cancel cannot swap the finished result out.
        history_.release();
        points_->finishEdit(0, nullptr, 0, nullptr);
    }
    algorithm_.release();
    complex_.release();
}

void PointSmoother::selectNeighbours(int point, BitVector* out, int minCount) {
    if (algorithm_) algorithm_->selectNeighbours(point, out, minCount);
}

RealPArray* PointSmoother::savedPositions() {
    return history_ ? history_->savedPositions() : nullptr;
}

BitVector* PointSmoother::workingSelection() {
    BitVector* points = algorithm_ ? algorithm_->points() : nullptr;
    return points ? points : lumEmptyBitVector();
}

void PointSmoother::getDistanceInfo(INaxUnknown* target) {
    if (algorithm_) algorithm_->getDistanceInfo(target);
}

bool PointSmoother::deviation(int point, double* out) {
    return algorithm_ && algorithm_->deviation(point, out);
}

bool PointSmoother::visitDeviations(IDistributionInfo* sink) {
    return algorithm_ && algorithm_->visitDeviations(sink);
}

double PointSmoother::creaseDegrees(IComplex0D* set, bool report) {
    Complex0D_CreaseCalculator crease;
    crease.setInput(static_cast<const IComplex0D*>(set));
    if (!report) crease.enableReporting(false);
    return crease.compute(kCreaseSamples) * kDegreesPerRadian;
}

// For example, 12 degrees gives kind 1 and type 2, 70 gives kind 2 and type 1, and 120 gives kind
// 3 and type 1.
void PointSmoother::passFor(double degrees, int& kind, int& type) {
    kind = degrees < 70.0 ? 1 : (degrees < 120.0 ? 2 : 3);
    type = degrees <= 12.0 ? 2 : 1;
}

void PointSmoother::smoothObject(INaxPoints* points, int type, int kind, bool checkCancel,
                                 int serviceArg1, int serviceArg2, int serviceArg3) {
    if (!points) return;
    // An empty selection stands for the whole object: everything is selected for the passes and
    // the selection is emptied again at the end.
    const bool selectedAll = points->selectedBits()->getNumSet() == 0;
    if (selectedAll) points->selectAll();
    // One pass: a temporary tool with its own snapshot. A pass that was
    // cancelled is undone (no item), and ends the call.
    auto pass = [&](int passType, int passKind) {
        PointSmoother tool;
        if (!tool.attach(points)) return false;
        const bool done = tool.smooth(passType, passKind, DBL_MAX, checkCancel, serviceArg1,
                                      serviceArg2, serviceArg3);
        if (!done || aborted()) {
            // Earlier passes have already finished with their own history items, so cancelling
            // here takes back this pass alone.
            tool.cancel();
            return false;
        }
        tool.finish();
        return true;
    };
    if (kind >= 0) {
        LumProgressSubdivide progress;
        const float weights[] = {1.0f, 3.0f, 0.0f};
        progress.begin(weights);
        progress.step();
        pass(type, kind);
        progress.finish();
    } else {
        LumProgressSubdivide progress;
        const float weights[] = {1.0f, 3.0f, 1.0f, 3.0f, 1.0f, 3.0f, 0.0f};
        progress.begin(weights);
        const double thresholds[3] = {10.0, 5.0, 10.0};
        for (int p = 0; p < 3; ++p) {
            // The angle is measured again on the result of the pass before. An object at 80
            // degrees gets kind 2 and type 1; if it then measures 4, below the second threshold of
            // 5, the loop ends after one pass.
            const double degrees = creaseDegrees(points->complexView(), true);
            if (aborted()) break;
            progress.step();
            if (degrees < thresholds[p]) break;
            int passKind = 0;
            int passType = 0;
            passFor(degrees, passKind, passType);
            if (!pass(passType, passKind)) break;
            progress.step();
        }
        progress.finish();
    }
    if (selectedAll) points->clearSelection();
}

// A point is charged two records. A budget of 64000 with a record of 32 gives 1000 points, or 600
// if the object has just 600, and a budget of 63 gives 0. recordSize must not be 0, as it divides.
int PointSmoother::chunkLength(unsigned memoryBudget, int recordSize, int pointCount) {
    unsigned chunk = memoryBudget / (2u * static_cast<unsigned>(recordSize));
    if (chunk > static_cast<unsigned>(INT_MAX) || chunk >= kMaxChunk) chunk = kMaxChunk;
    if (chunk >= static_cast<unsigned>(pointCount)) chunk = static_cast<unsigned>(pointCount);
    return static_cast<int>(chunk);
}

namespace {

// Whether the user asked to stop (the host's progress service).
bool cancelRequested() {
    SPtr<INaxProgress> progress;
    return progress && progress->isCancelled();
}

}  // namespace

void PointSmoother::smoothDiskObject(INaxDiskObj* object, int type, int kind,
                                     unsigned memoryBudget) {
    if (!object) return;
    const int count = object->pointCount();
    const int chunk = chunkLength(memoryBudget, object->normalCount() != 0 ? 44 : 32, count);
    // A budget under two records gives no chunk: nothing to do (the loop
    // could not advance).
    if (chunk <= 0) return;
    FloatPArray points;
    points.reserve(chunk + 1);
    const bool withNormals = object->normalCount() == count;
    std::unique_ptr<FloatPArray> normals(withNormals ? new FloatPArray() : nullptr);
    if (normals) normals->reserve(chunk + 1);

    struct Pass {
        int kind, type;
    };
    std::vector<Pass> schedule;  // ends with kind -1 once complete
    // An empty schedule means undecided, and the first chunk then fills it from its measured
    // angles.
    if (kind != -1) schedule = {{kind, type}, {-1, 0}};
    const double thresholds[3] = {5.0, 10.0, 10.0};
    // Each chunk has its part of the progress display and each pass its
    // part of the chunk's; the passes answer a cancel as they report. A
    // cancelled run stops where it is: the chunks written so far are
    // smoothed, the rest as they were, and the object is not finished.
    LumProgressSplit progress((count + chunk - 1) / chunk);
    for (int start = 0; start < count; start += chunk) {
        if (cancelRequested()) return;
        // With 2500 points and chunks of 1000, start takes 0, 1000 and 2000, and the last chunk
        // has 500.
        const int n = std::min(start + chunk, count) - start;
        points.clear();
        object->seekPoints(start);
        if (normals) {
            normals->clear();
            object->seekNormals(start);
        }
        // A chunk that does not read back whole ends the walk unwritten.
        if (!object->readChunk(&points, normals.get(), n) || points.size() != n) return;
        BitVector selection(10);
        selection.setAll(n);
        // Read once before the passes, since the first push_back below makes the schedule
        // non-empty while the chunk is still deciding.
        const bool deciding = schedule.empty();
        LumProgressSplit passes(kind != -1 ? 1 : 3);
        for (int p = 0; p < 3; ++p) {
            Pass current{-1, 0};
            if (deciding) {
                IPtr<IComplex0D> view = newHostObject<IComplex0D>();
                if (view) view->init(&points, nullptr, nullptr, 0);
                // Without a view the angle counts as 0, which is below the thresholds and ends the
                // schedule.
                const double degrees = view ? creaseDegrees(view.get(), false) : 0.0;
                if (degrees < thresholds[p]) {
                    schedule.push_back({-1, 0});
                    break;
                }
                passFor(degrees, current.kind, current.type);
                schedule.push_back(current);
            } else {
                if (p >= static_cast<int>(schedule.size()) || schedule[p].kind == -1) break;
                current = schedule[p];
            }
            // The smoother reads this copy as source and reference while it writes into points, so
            // a pass moves on from the result of the one before.
            std::unique_ptr<RealPArray> copy(points.copy(true));
            IPtr<IComplex0D> view = newHostObject<IComplex0D>();
            if (!view || !view->init(copy.get(), nullptr, nullptr, 0)) break;
            Complex0D_Smoother smoother;
            smoother.init(view.get(), copy.get(), &points, normals.get(), &selection);
            // After init, which takes the view's settings (reporting off).
            smoother.setProgressSink(true);
            const int runType = current.type >= 0 && current.type <= 2 ? current.type : 1;
            if (!smoother.run(runType, current.kind, DBL_MAX, true, 0, 96, 0) || !passes.step())
                return;
        }
        passes.finish();
        // Reading moved the position on, so it goes back to the chunk's start and the smoothed
        // points replace the ones read.
        object->seekPoints(start);
        if (!object->writeChunk(&points, nullptr, n)) return;
        if (!progress.step()) return;
    }
    object->finishWriting();
}

void PointSmoother::releaseMemory() {
    if (algorithm_) {
        QueryCast<IComplex0D_Modifier> modifier(algorithm_.get());
        if (modifier) modifier->unlock();
    }
    // The kept source is paged out, not freed, because the point set still refers to it.
    if (source_) source_->pageOut();
}

void PointSmoother::releaseSearch() {
    if (algorithm_) algorithm_->releaseSearch();
}
