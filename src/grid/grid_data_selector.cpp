/*
 * Runs the passes over a list of scan records: preparation, scoring, selection and the hand-over
 * to the merge. A pass walks the scans upwards in batches, asks pageInBatch or planBatch how many
 * to take together, runs thread pools on them and advances by that number. initialize has to
 * succeed before select does anything. select then fills overlaps_, origin_ and merged_ for its
 * later phases and empties the two lists at its end. Scan numbers are 1-based in the batch
 * functions, while the vectors behind them are 0-based.
 */
#include "grid/grid_data_selector.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "data/points/local_origin.h"
#include "data/points/real_p_array.h"
#include "data/points/typed_p_arrays.h"
#include "frame/iptr.h"
#include "frame/progress_callback_base.h"
#include "frame/translate_message.h"
#include "grid/grid_data_selector_threads.h"
#include "host_api/inax_mmanager.h"
#include "host_api/inax_progress2.h"
#include "host_api/iscan.h"
#include "runtime/distance_info.h"
#include "runtime/lum_thread_count.h"
#include "runtime/nax_mm_manager.h"
#include "runtime/nax_thread_pool.h"

namespace {

// The memory manager's bulk switch around a run of releases.
class BulkRelease {
public:
    // The manager may be null, and then both ends of the switch do nothing.
    BulkRelease() : manager_(NaxMM::manager()) {
        if (manager_) manager_->batch(true);
    }
    ~BulkRelease() {
        if (manager_) manager_->batch(false);
    }
    // A copy would switch the bulk mode off a second time, possibly while the first holder is
    // still releasing.
    BulkRelease(const BulkRelease&) = delete;
    BulkRelease& operator=(const BulkRelease&) = delete;

private:
    NaxMM::INaxMManager* manager_;
};

}  // namespace

// The records were allocated by addScan and belong to the selector; the last added goes first. A
// display reference is left here only if closeDisplay has not run, since that call nulls the
// pointer.
Grid_DataSelector::~Grid_DataSelector() {
    for (auto it = scans_.rbegin(); it != scans_.rend(); ++it)
        delete *it;
    if (display_) display_->release();
}

bool Grid_DataSelector::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IGrid_DataSelector*>(this),
                              IGrid_DataSelector::kInterfaceName);
}

// select sizes its batches and merged_ by this flag, so it has to stay unchanged while a pass
// runs.
bool Grid_DataSelector::setMemorySaving(bool on) {
    memorySaving_ = on;
    return true;
}

// Reaches just the records that exist now; a scan added afterwards keeps the setting its record
// was built with.
void Grid_DataSelector::setSelectInPlace(bool inPlace) {
    for (Grid_DataSelector_ScanData* record : scans_)
        record->setSelectInPlace(inPlace);
}

// A null scan gets no record, so scan numbers count the accepted scans and not the calls. Scans
// have to be added before initialize, which prepares the records it finds.
void Grid_DataSelector::addScan(IScan* scan, BitVector* selection) {
    if (!scan) return;
    scans_.push_back(new Grid_DataSelector_ScanData(scan, selection));
}

// Feeds two values per scan, not every distance: ranges 1..5 and 2..9 give the samples 1, 5, 2 and
// 9. The object is new on each call and the selector keeps no pointer to it, so the caller has to
// dispose of it.
DistanceInfo* Grid_DataSelector::distanceStatistics() {
    DistanceInfo* statistics = new DistanceInfo;
    for (Grid_DataSelector_ScanData* record : scans_) {
        double least = 0, greatest = 0;
        record->scan()->valueRange(least, greatest);
        statistics->add(least);
        statistics->add(greatest);
    }
    return statistics;
}

// ---- slices ---------------------------------------------------------------------

std::vector<Grid_DataSelector_Slice> Grid_DataSelector::slices(int n, int parts) {
    // Bounds on words of the selection: word w holds the bits 32 w .. 32 w + 31.
    const int words = std::max(n, 0) / 32 + 1;
    // With n = 1000 and parts = 4, the minimum length allows 1000 / 256 = 3 parts over 32 words.
    // With n = 0 one part of one word remains, which gives the empty slice 1..0.
    parts = std::clamp(std::min(parts, n / kMinSlicePoints), 1, words);
    std::vector<Grid_DataSelector_Slice> out;
    for (int k = 0; k < parts; ++k) {
        // A slice starts at the word where the one before it ended: 32 words in 3 parts are cut at
        // 10 and 21, giving points 1..319, 320..671 and 672..1000. The products are 64-bit so that
        // they cannot overflow an int.
        const long long from = static_cast<long long>(words) * k / parts;
        const long long to = static_cast<long long>(words) * (k + 1) / parts;
        // Points count from 1, so bit 0 is skipped at the front, and the last word is cut back to
        // n.
        out.push_back({std::max(1, static_cast<int>(from * 32)),
                       static_cast<int>(std::min<long long>(n, to * 32 - 1))});
    }
    return out;
}

int Grid_DataSelector::slicesPerScan(int scans, int threads) {
    if (threads <= 1 || scans >= threads) return 1;
    // Rounds up: with 4 workers one scan asks for 16 slices, and three scans ask for (16 + 2) / 3
    // = 6 each. slices() lowers this for short scans.
    return (kSlicesPerWorker * threads + scans - 1) / std::max(scans, 1);
}

// ---- batches ---------------------------------------------------------------------

void Grid_DataSelector::batchRange(int first, int n, int& start, int& end) const {
    // With 10 scans the batch 5..8 covers 40 to 80 percent. A batch ends on the same value at
    // which the next starts, so the progress has no gaps. At least one scan must exist, or the
    // division fails.
    const int count = scanCount();
    start = (first - 1) * 100 / count;
    end = (first + n - 1) * 100 / count;
}

void Grid_DataSelector::releaseOutside(int first, int last) {
    BulkRelease bulk;
    for (int i = 1; i < first; ++i)
        record(i).release();
    for (int i = scanCount(); i > last; --i)
        record(i).release();
}

int Grid_DataSelector::pageInBatch(int first, int maxBatch) {
    int n = std::min(maxBatch, scanCount() - first + 1);
    if (memorySaving_) releaseOutside(first, first + n - 1);
    // A single scan is returned without a page-in or a residency test, as nothing is left to drop
    // from the batch.
    if (n <= 1) return n;
    for (;;) {
        bool resident = true;
        for (int i = first; i < first + n; ++i) {
            record(i).pageIn();
            resident = record(i).isResident() && resident;
        }
        if (resident) return n;
        // Dropping the last scan makes room for the others, which are then paged in and tested
        // again.
        record(first + n - 1).release();
        if (--n <= 1) return n;
    }
}

bool Grid_DataSelector::pageInResidentSet() {
    {
        // The inner block ends the bulk switch before the paging starts, so that it covers the
        // releases alone.
        BulkRelease bulk;
        for (int i = 1; i <= scanCount(); ++i)
            if (!residentSet_.isSet(i)) record(i).release();
    }
    bool resident = true;
    for (int i = 1; i <= scanCount(); ++i)
        if (residentSet_.isSet(i)) {
            record(i).pageIn();
            resident = record(i).isResident() && resident;
        }
    return resident;
}

int Grid_DataSelector::planBatch(int first, int maxBatch, std::vector<int>& chunks) {
    chunks.clear();
    const std::vector<int>& list = overlaps(first);
    const int b = static_cast<int>(list.size());
    if (memorySaving_ && b > kMaxOverlapsAtOnce) {
        // Aims at chunks of about four. b = 11 gives k = 2 and d = 5 with 1 left over; that is
        // within d / 2, so d grows to 6 and the chunks are 6 and 5 instead of 5, 5 and 1. b = 19
        // gives d = 4 with 3 left over, which stay a chunk of their own. As b is at least 8 here,
        // two or more chunks result, and the callers recognise the case by that.
        const int k = std::max(b / 4, 2);
        int d = b / k;
        if (b % d != 0 && d / 2 >= b % d) ++d;
        for (int done = 0; done < b; done += d)
            chunks.push_back(std::min(d, b - done));
        return 1;
    }
    int n = std::min(maxBatch, scanCount() - first + 1);
    for (int attempt = 0;; ++attempt) {
        // Rebuilt for each attempt, because a smaller batch also brings fewer overlapping scans
        // with it.
        residentSet_.clearAll();
        for (int i = first; i < first + n; ++i) {
            residentSet_.set(i);
            for (int j : overlaps(i))
                residentSet_.set(j);
        }
        bool resident = true;
        // Outside memory-saving mode the first attempt releases nothing, so scans already in
        // memory stay there. Once an attempt has failed, everything outside the set is released
        // first.
        if (memorySaving_ || attempt > 0) {
            resident = pageInResidentSet();
        } else {
            for (int i = 1; i <= scanCount(); ++i)
                if (residentSet_.isSet(i)) {
                    record(i).pageIn();
                    resident = record(i).isResident() && resident;
                }
        }
        // A single scan is accepted even if something did not become resident, since the batch
        // cannot shrink further; 8 goes to 4, 2 and 1 at worst.
        if (n < 2 || resident) break;
        n /= 2;
    }
    // One entry even when b is 0. In a batch of several scans it describes the first scan alone,
    // and the callers use each scan's own list.
    chunks.push_back(b);
    return n;
}

void Grid_DataSelector::pageInSet(int scan, int count, const int* list) {
    residentSet_.clearAll();
    residentSet_.set(scan);
    for (int k = 0; k < count; ++k)
        residentSet_.set(list[k]);
    pageInResidentSet();
}

// ---- the progress display ------------------------------------------------------

void Grid_DataSelector::showText(const char* text) {
    LumWString translated;
    translateMessage(translated, text);
    if (display_) {
        display_->setDisplayText(translated);
        return;
    }
    SPtr<INaxProgress> progress;
    display_ = QueryCast<INaxProgress2>(progress.get()).get();
    // Without an INaxProgress2 the text is dropped, and the next call tries again.
    if (!display_) return;
    // The local smart pointers give up their references on return, so display_ needs one of its
    // own, given back by closeDisplay or the destructor.
    display_->addRef();
    display_->openDisplay(this, translated);
}

void Grid_DataSelector::closeDisplay() {
    // Nothing is open when memory saving is off, because no text is shown then.
    if (!display_) return;
    display_->closeDisplay();
    display_->release();
    display_ = nullptr;
}

// ---- initialisation --------------------------------------------------------------

bool Grid_DataSelector::initialize(double tolerance) {
    tolerance_ = tolerance;
    // With no positive tolerance the overlap lists stay empty and select skips the scores.
    noOverlap_ = tolerance <= 0;
    // Cleared first, so that a cancel after an earlier success also leaves select without effect.
    initialized_ = false;
    if (memorySaving_) showText("Initialize Data Selection...");
    const int count = scanCount();
    for (int i = 1; i <= count;) {
        const int n = std::max(1, pageInBatch(i, 4));
        NaxThreadPool pool(n, false);
        pool.setCheckCancel(true);
        int start = 0, end = 0;
        batchRange(i, n, start, end);
        pool.setProgressRange(start, end);
        for (int k = 0; k < n; ++k)
            pool.setWorker(k, new Grid_DataSelector_InitThread(record(i + k), tolerance));
        // One worker runs at a time, although up to four scans were paged in for the batch.
        pool.run(1);
        if (pool.isAborted() || pool.endReportRefused()) {
            closeDisplay();
            return false;
        }
        i += n;
    }
    closeDisplay();
    initialized_ = true;
    return true;
}

// ---- selection -------------------------------------------------------------------

void Grid_DataSelector::findOverlaps() {
    const int count = scanCount();
    // Done even without overlaps, so that overlaps(i) still returns a list, an empty one.
    overlaps_.assign(count, {});
    std::vector<std::array<double, 6>> boxes(count);
    // Starts inverted so that the first box replaces it; an axis whose least lies above its
    // greatest adds nothing.
    std::array<double, 6> all = {HUGE_VAL, HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    bool doubles = false;
    for (int i = 0; i < count; ++i) {
        scans_[i]->bounds(boxes[i].data());
        doubles = doubles || holdsDoubles(scans_[i]->scan()->points());
        for (int a = 0; a < 3; ++a)
            if (boxes[i][a] <= boxes[i][a + 3]) {
                all[a] = std::min(all[a], boxes[i][a]);
                all[a + 3] = std::max(all[a + 3], boxes[i][a + 3]);
            }
    }
    // Scans of floats hold their points as floats hold them where they sit:
    // the merged points are kept so too, exactly where they do not move.
    origin_ = doubles ? localOriginOfBox(all.data(), all.data() + 3) : NaxVector();
    // The merge needs the origin even when no scans are compared, so this return has to come after
    // it.
    if (noOverlap_) return;
    for (int i = 0; i < count; ++i)
        for (int j = 0; j < count; ++j) {
            if (j == i) continue;
            bool meet = true;
            // Boxes spanning 0..10 and 10..20 meet, as 10 < 10 is false. The test is symmetric, so
            // j enters the list of i and i that of j.
            for (int a = 0; a < 3 && meet; ++a)
                meet = !(boxes[i][a + 3] < boxes[j][a]) && !(boxes[j][a + 3] < boxes[i][a]);
            if (meet) overlaps_[i].push_back(j + 1);
        }
}

bool Grid_DataSelector::runScores(int batchLimit, int threads) {
    // The boundary distances, measured while the pool is built, ask the
    // host's progress for a cancel.
    ProgressCallbackBase asking;
    asking.setProgressSink(true);
    // The lambda refers to asking, which therefore has to outlive the measuring below.
    const std::function<bool()> stop = [&asking] { return asking.isCancelled(); };
    for (int i = 1; i <= scanCount();) {
        const int n = std::max(1, pageInBatch(i, batchLimit));
        NaxThreadPool pool(n, false);
        pool.setCheckCancel(true);
        int start = 0, end = 0;
        batchRange(i, n, start, end);
        pool.setProgressRange(start, end);
        for (int k = 0; k < n; ++k) {
            auto* worker = new Grid_DataSelector_EvalThread(record(i + k));
            // The pool has the worker before the measuring starts, so the return on a cancel has
            // nothing to delete.
            pool.setWorker(k, worker);
            if (!worker->measureBoundary(stop)) return false;
        }
        pool.run(std::min(n, threads));
        if (pool.isAborted() || pool.endReportRefused()) return false;
        i += n;
    }
    return true;
}

bool Grid_DataSelector::selectScans(int first, int n, int threads, int start, int end,
                                    const int* list, int listCount, bool checkNormals,
                                    bool incremental, bool premerge) {
    const int parts = slicesPerScan(n, threads);
    std::vector<std::pair<int, Grid_DataSelector_Slice>> work;  // scan, slice
    for (int i = first; i < first + n; ++i) {
        BitVector& selection = *record(i).selection();
        // The size must be right before workers write bits. An incremental pass keeps the
        // selection, which holds what earlier chunks left.
        if (!incremental) selection.resize(record(i).pointCount());
        selection.load();
        if (premerge) merged_[static_cast<size_t>(i - 1)] = Grid_DataSelector_MergedPoints();
        for (const Grid_DataSelector_Slice& slice : slices(record(i).pointCount(), parts))
            work.emplace_back(i, slice);
    }
    const int count = static_cast<int>(work.size());
    NaxThreadPool pool(count, false);
    pool.setCheckCancel(true);
    pool.setProgressRange(start, end);
    for (int k = 0; k < count; ++k) {
        const int i = work[static_cast<size_t>(k)].first;
        // The workers get raw pointers into overlaps_ and merged_, so neither may be resized until
        // finish has run.
        const std::vector<int>& overlapList = overlaps(i);
        pool.setWorker(
            k, new Grid_DataSelector_SelectThread(
                   *this, record(i), list ? listCount : static_cast<int>(overlapList.size()),
                   list ? list : overlapList.data(), checkNormals, incremental,
                   work[static_cast<size_t>(k)].second,
                   premerge ? &merged_[static_cast<size_t>(i - 1)] : nullptr));
    }
    pool.run(std::min(count, threads));
    // Runs on the calling thread once the pool is done, in scan and slice order, and after a
    // cancel too; select then restores the selections.
    for (int k = 0; k < count; ++k)
        static_cast<Grid_DataSelector_SelectThread*>(pool.worker(k))->finish();
    return !pool.isAborted() && !pool.endReportRefused();
}

bool Grid_DataSelector::runSelection(int batchLimit, int threads, bool checkNormals,
                                     bool premerge) {
    std::vector<int> chunks;
    for (int i = 1; i <= scanCount();) {
        const int n = std::max(1, planBatch(i, batchLimit, chunks));
        int start = 0, end = 0;
        batchRange(i, n, start, end);
        if (n > 1 || chunks.size() == 1) {
            if (!selectScans(i, n, threads, start, end, nullptr, 0, checkNormals, false, premerge))
                return false;
        } else {
            // One scan against the chunks of its overlap list, each pass
            // only taking points out of the selection.
            Grid_DataSelector_ScanData& scan = record(i);
            // The incremental passes need a starting set to take points from, so an empty
            // selection stands for all points.
            if (scan.selection()->getNumSet() == 0) scan.selection()->setAll(scan.pointCount());
            const std::vector<int>& list = overlaps(i);
            const int total = static_cast<int>(list.size());
            int done = 0;
            for (int size : chunks) {
                pageInSet(i, size, list.data() + done);
                // With start 40, end 50 and chunks of 5 and 4, the passes report 40..45 and
                // 45..50.
                if (!selectScans(i, 1, threads, start + (end - start) * done / total,
                                 start + (end - start) * (done + size) / total, list.data() + done,
                                 size, checkNormals, true, false))
                    return false;
                done += size;
            }
        }
        i += n;
    }
    return true;
}

bool Grid_DataSelector::select(RealPArray* pointsOut, INaxPointSink* pointSink,
                               IRealPArray* normalsOut) {
    // Normals, scores and projectors exist only after initialize.
    if (!initialized_) return true;
    if (pointsOut) {
        // Emptied before phase 1, so a cancel leaves no old points behind; normalsOut is paged in
        // but not emptied.
        pointsOut->clear();
        pointsOut->pageIn();
    }
    if (auto* normals = dynamic_cast<RealPArray*>(normalsOut)) normals->pageIn();
    if (memorySaving_ && !noOverlap_) showText("Selecting Data (phase 1)...");
    findOverlaps();
    const int threads = std::min(lumThreadCount(), kMaxThreads);
    int batchLimit = memorySaving_ ? 4 : 8;
    if (!noOverlap_ && !runScores(batchLimit, threads)) {
        closeDisplay();
        overlaps_.clear();
        return false;
    }
    if (memorySaving_ && !noOverlap_) showText("Selecting Data (phase 2)...");
    // From here on a scan also needs its overlapping scans in memory, so the batch drops to one.
    if (memorySaving_) batchLimit = 1;
    const bool merging = pointsOut || pointSink;
    // An empty merged_ tells both later phases that nothing is merged ahead.
    merged_.assign(merging && !memorySaving_ ? scanCount() : 0, {});
    // The selections as phase 2 finds them, put back when the user cancels
    // it (the batches before the cancelled one have written theirs).
    std::vector<BitVector> before;
    for (Grid_DataSelector_ScanData* record : scans_)
        before.push_back(*record->selection());
    const bool selected =
        runSelection(batchLimit, threads, normalsOut != nullptr, !merged_.empty());
    if (!selected)
        for (size_t k = 0; k < scans_.size(); ++k)
            *scans_[k]->selection() = before[k];
    // The copies are dropped before the merge, which does not need them.
    before.clear();
    if (selected && merging) runMerge(batchLimit, threads, pointsOut, pointSink, normalsOut);
    closeDisplay();
    overlaps_.clear();
    merged_.clear();
    return selected;
}
