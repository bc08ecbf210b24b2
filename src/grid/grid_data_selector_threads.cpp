/*
 * Prepares and scores scans, decides point by point which scan keeps its point, and merges the
 * kept points with the surfaces that overlap them. Selection and both merges walk the overlap list
 * through forEachSurface and sum in PointMerge, so they weigh surfaces alike. Workers fill private
 * buffers or their own entries during run; shared results are written in finish, on the calling
 * thread, or in write, one turn at a time. For a scan the order is init, measureBoundary, the
 * scoring run, the selection run, finish, and then a merge.
 */
#include "grid/grid_data_selector_threads.h"

#include <algorithm>
#include <bit>
#include <optional>
#include <type_traits>
#include <utility>

#include "data/grid/nax_grid_boundary_distance.h"
#include "data/grid/nax_grid_normal_quality.h"
#include "data/points/lum_normal2_array.h"
#include "data/points/real_p_array.h"
#include "grid/grid_data_selector.h"
#include "grid/grid_data_selector_scan_data.h"
#include "host_api/inax_point_sink.h"
#include "host_api/iscan.h"
#include "runtime/bit_vector.h"

namespace {

// The dot product below which a competitor's normal counts as opposed.
constexpr double kOpposedNormal = -0.5;

// Progress every 1 % of the scan's points.
int progressStep(int n) {
    // The step is used as a divisor, so it may not be 0: 250 points give 2, and fewer than 100
    // points give 1.
    return std::max(1, n / 100);
}

// The merge of one kept point: its own place and colour weighted by its
// score, then each overlapping surface that counts (in overlap-list order)
// moved onto the point's normal line, weighted by that scan's score. Places
// are summed relative to the selector's origin, in doubles; the merged
// point leaves in the data's coordinates, and a point no surface joined
// keeps its own position exactly.
class PointMerge {
public:
    // `p`: the point's own position, in the data's coordinates.
    PointMerge(const Grid_DataSelector_ScanData& record, int i, double score, const NaxVector& p,
               const NaxVector& origin, const NaxVector& normal, bool ownColours)
        : ownPosition_(p),
          origin_(origin),
          p_(p - origin),
          normal_(normal),
          weight_(score),
          sum_(p_ * score),
          ownColours_(ownColours) {
        // The weighted colour is clamped, not the colour itself: 0.8 with score 0.5 adds 0.4.
        // ownColour_ keeps the unweighted value for appendTo to use when the weight is zero.
        if (ownColours_ && record.colour(i, ownColour_))
            for (int c = 0; c < 3; ++c)
                colourSum_[c] = std::clamp(ownColour_[c] * score, 0.0, 1.0);
    }
    // A merge resumed from sums kept so far (the chunked merge); `p`
    // relative to the selector's origin.
    PointMerge(const NaxVector& p, const NaxVector& normal, const NaxVector& sum, double weight,
               const double colourSum[3])
        : ownPosition_(p), p_(p), normal_(normal), weight_(weight), sum_(sum), ownColours_(true) {
        // This form serves only to continue sums. ownPosition_ is relative to the origin here, so
        // appendTo would not give data coordinates; ChunkThread reads sum, weight and colourSum
        // instead.
        std::copy(colourSum, colourSum + 3, colourSum_);
    }
    void add(const Grid_DataSelector_ScanData& other, int index, const NaxVector& surface,
             double otherScore) {
        // Only the offset along the normal counts, so a merge never shifts a point sideways. With
        // p_ at 0, 0, 0, normal 0, 0, 1 and surface 0.2, 0, 0.5 the result is 0, 0, 0.5. The
        // formula needs a unit normal; a zero normal leaves the point where it is.
        const NaxVector onNormal = p_ + normal_ * dotProduct(surface - p_, normal_);
        joined_ = true;
        weight_ += otherScore;
        sum_ = sum_ + onNormal * otherScore;
        float theirs[3];
        if (other.colour(index, theirs))
            for (int c = 0; c < 3; ++c)
                colourSum_[c] += std::clamp(theirs[c] * otherScore, 0.0, 1.0);
    }
    void appendTo(Grid_DataSelector_MergedPoints& out) const {
        // A point at height 0 with score 0.5, joined by a surface at 0.4 with score 0.25, ends at
        // 0.1 / 0.75, about 0.133. If the scores add up to zero there is nothing to divide by, and
        // the own position is used.
        const NaxVector merged = joined_ && weight_ > 0 ? sum_ / weight_ + origin_ : ownPosition_;
        out.positions.insert(out.positions.end(), {merged.x, merged.y, merged.z});
        // Three values are added for a point or none for the whole scan, so write can use one
        // offset for positions, colours and normals.
        if (ownColours_)
            for (int c = 0; c < 3; ++c)
                out.colours.push_back(
                    weight_ > 0 ? static_cast<float>(std::clamp(colourSum_[c] / weight_, 0.0, 1.0))
                                : ownColour_[c]);
        out.normals.insert(out.normals.end(),
                           {static_cast<float>(normal_.x), static_cast<float>(normal_.y),
                            static_cast<float>(normal_.z)});
    }

    const NaxVector& sum() const { return sum_; }
    double weight() const { return weight_; }
    const double* colourSum() const { return colourSum_; }

private:
    NaxVector ownPosition_, origin_;  // in the data's coordinates; the selector's origin
    NaxVector p_, normal_;            // relative to the origin
    double weight_;
    NaxVector sum_;
    bool ownColours_;
    bool joined_ = false;  // a surface weighs in
    float ownColour_[3] = {0, 0, 0};
    double colourSum_[3] = {0, 0, 0};
};

// Calls f(other, index, surface, score) for each scan of the list, in list
// order, whose surface p's view ray meets (projectScore), leaving out an
// opposed competitor when `checkNormals`; stops once f answers false.
template <class F>
void forEachSurface(const Grid_DataSelector& selector, int count, const int* list,
                    const NaxVector& p, const NaxVector& normal, bool checkNormals, F f) {
    for (int k = 0; k < count; ++k) {
        const Grid_DataSelector_ScanData& other = selector.record(list[k]);
        NaxVector surface;
        double otherScore = 0;
        int index = 0;
        // Scans without a projector drop out here too, since projectScore answers false for them.
        if (!other.projectScore(p, surface, otherScore, index)) continue;
        // For unit normals the limit of -0.5 is an angle of 120 degrees: at 130 degrees the
        // product is about -0.64 and the surface is left out, at 110 degrees about -0.34 and it
        // counts. This keeps the back of a thin part from competing with its front.
        if (checkNormals && dotProduct(other.normal(index), normal) < kOpposedNormal) continue;
        if (!f(other, index, surface, otherScore)) return;
    }
}

}  // namespace

// ---- initialisation --------------------------------------------------------------

Grid_DataSelector_InitThread::Grid_DataSelector_InitThread(Grid_DataSelector_ScanData& record,
                                                           double tolerance)
    : record_(record),
      tolerance_(tolerance),
      calculator_(newHostObject<IGrid_NormalCalculator>()),
      normals_(new LumNormal2Array(record.pointCount())) {
    // The array is paged in and set as the calculator's output here, before the worker runs;
    // prepare then hands the same array to the record.
    normals_->pageIn();
    if (calculator_) {
        calculator_->setScan(record_.scan());
        calculator_->setOutput(normals_.get());
    }
}

Grid_DataSelector_InitThread::~Grid_DataSelector_InitThread() = default;

void Grid_DataSelector_InitThread::run() {
    if (!reportProgress(0.0)) return;
    record_.prepare(calculator_.get(), normals_.get(), tolerance_, *this);
}

// ---- scores ----------------------------------------------------------------------

Grid_DataSelector_EvalThread::Grid_DataSelector_EvalThread(Grid_DataSelector_ScanData& record)
    : record_(record),
      quality_(new NaxGridNormalQuality(record.scan(), record.normals())),
      boundaryDistance_(new NaxGridBoundaryDistance(record.scan())) {}

bool Grid_DataSelector_EvalThread::measureBoundary(const std::function<bool()>& stop) {
    // A walk without the host's grid utility answers false too: only a stop
    // ends the pass.
    bool stopped = false;
    // The cast holds because the constructor creates exactly this type. The callback answers true
    // to end the walk, and an empty stop function never ends it.
    static_cast<NaxGridBoundaryDistance&>(*boundaryDistance_).compute([&] {
        stopped = stop && stop();
        return stopped;
    });
    return !stopped;
}

Grid_DataSelector_EvalThread::~Grid_DataSelector_EvalThread() = default;

void Grid_DataSelector_EvalThread::run() {
    // The quality asks between its points whether the run goes on.
    bool stopped = false;
    // Once a report has answered that the run is cancelled, stopped stays true and no further
    // report is made.
    static_cast<NaxGridNormalQuality&>(*quality_).compute([&] {
        stopped = stopped || !reportProgress(0.0);
        return stopped;
    });
    // measureBoundary must have run by now, because evaluate multiplies the distances in as they
    // stand.
    if (!stopped) record_.evaluate(*quality_, *boundaryDistance_, *this);
}

// ---- selection -------------------------------------------------------------------

Grid_DataSelector_SelectThread::Grid_DataSelector_SelectThread(
    const Grid_DataSelector& selector, Grid_DataSelector_ScanData& record, int overlapCount,
    const int* overlapList, bool checkNormals, bool incremental, Grid_DataSelector_Slice slice,
    Grid_DataSelector_MergedPoints* merged)
    : selector_(selector),
      record_(record),
      overlapCount_(overlapCount),
      overlapList_(overlapList),
      checkNormals_(checkNormals),
      incremental_(incremental),
      slice_(slice),
      merged_(incremental ? nullptr : merged) {
    // run works on this copy, never on the selection itself. finish compares whole words, so a
    // slice after the first must start at a multiple of 32; otherwise it would write back its
    // neighbour's old bits.
    const BitVector& selection = *record_.selection();
    for (int w = slice_.first >> 5; w <= slice_.last >> 5; ++w)
        words_.push_back(selection.word(w));
}

Grid_DataSelector_SelectThread::~Grid_DataSelector_SelectThread() = default;

void Grid_DataSelector_SelectThread::run() {
    const BitVector& valid = *record_.scan()->validPoints();
    const int first = slice_.first;
    const int count = slice_.last - first + 1;
    const int step = progressStep(count);
    const bool ownColours = record_.hasColours();
    const int base = first >> 5;
    for (int i = first; i <= slice_.last; ++i) {
        // With a slice that starts at 64, base is 2; point 70 is then word 0 of the copy, bit 6.
        uint32_t& word = words_[static_cast<size_t>((i >> 5) - base)];
        const uint32_t bit = 1u << (i & 31);
        // An incremental run never brings a point back, so one that is already out needs no
        // projection.
        if (incremental_ && !(word & bit)) continue;
        if (!valid.isSet(i)) {
            word &= ~bit;
            continue;
        }
        const double s = record_.score(i);
        const NaxVector p = record_.position(i);
        const NaxVector normal = record_.normal(i);
        const NaxVector& origin = selector_.origin();
        std::optional<PointMerge> merge;
        if (merged_) merge.emplace(record_, i, s, p, origin, normal, ownColours);
        bool beaten = false;
        forEachSurface(selector_, overlapCount_, overlapList_, p, normal, checkNormals_,
                       [&](const Grid_DataSelector_ScanData& other, int index,
                           const NaxVector& surface, double otherScore) {
                           // Only a strictly higher score beats the point. With 0.6 against 0.6 it
                           // stays, and the other scan may keep its own point there too.
                           beaten = s < otherScore;
                           if (merge && !beaten)
                               merge->add(other, index, surface - origin, otherScore);
                           // The first better surface ends the walk. Sums gathered up to then are
                           // dropped, since appendTo is called only for points that stay.
                           return !beaten;
                       });
        if (beaten) {
            word &= ~bit;
        } else {
            // In an incremental run the bit is already set, or the point would have been skipped
            // above.
            if (!incremental_) word |= bit;
            if (merge) merge->appendTo(own_);
        }
        // A cancelled run leaves before done_ is set, and finish then does not mark the merged
        // points as ready.
        if ((i - first + 1) % step == 0 && !reportProgress(i - first + 1, count)) return;
    }
    done_ = true;
}

void Grid_DataSelector_SelectThread::finish() {
    // Only the bits that changed: the cached member count stays right and
    // untouched blocks stay clean.
    BitVector& selection = *record_.selection();
    const int base = slice_.first >> 5;
    for (size_t k = 0; k < words_.size(); ++k) {
        const int w = base + static_cast<int>(k);
        // The exclusive or leaves the bits that differ, and x &= x - 1 clears the lowest of them
        // each round. A copy of 1010 against 0110 gives 1100: bit 2 is assigned 0, then bit 3 is
        // assigned 1. In word 1 these are points 34 and 35.
        for (uint32_t x = words_[k] ^ selection.word(w); x; x &= x - 1) {
            const int b = std::countr_zero(x);
            selection.assign((w << 5) | b, (words_[k] >> b) & 1u);
        }
    }
    if (!merged_) return;
    // Ready once every slice of the scan ran to its end.
    const bool ready = done_ && (slice_.first == 1 || merged_->ready);
    // The first slice hands its buffer over without a copy; later ones are appended. Assigning a
    // fresh vector frees the slice's memory at once, which clear would not do.
    auto join = [](auto& to, auto& from) {
        if (to.empty())
            to.swap(from);
        else
            to.insert(to.end(), from.begin(), from.end());
        from = std::remove_reference_t<decltype(from)>();
    };
    join(merged_->positions, own_.positions);
    join(merged_->colours, own_.colours);
    join(merged_->normals, own_.normals);
    merged_->ready = ready;
}

// ---- merge -----------------------------------------------------------------------

Grid_DataSelector_MoveThread::Grid_DataSelector_MoveThread(const Grid_DataSelector& selector,
                                                           Grid_DataSelector_ScanData& record,
                                                           int overlapCount, const int* overlapList,
                                                           Grid_DataSelector_MergeOutput& output,
                                                           int turn, Grid_DataSelector_Slice slice,
                                                           Grid_DataSelector_MergedPoints* merged)
    : selector_(selector),
      record_(record),
      overlapCount_(overlapCount),
      overlapList_(overlapList),
      output_(output),
      turn_(turn),
      slice_(slice),
      merged_(merged) {}

void Grid_DataSelector_MoveThread::run() {
    const bool ownColours = record_.hasColours();
    if (merged_ && merged_->ready) {
        // The selection has already made this merge, so nothing is projected again; the points
        // only wait for their turn, and the buffers are emptied afterwards.
        write(*merged_, ownColours);
        *merged_ = Grid_DataSelector_MergedPoints();
        return;
    }
    // Here the normal check depends on whether normals are written, while SelectThread is told by
    // its caller and ChunkThread always checks.
    const bool checkNormals = output_.normalsOut != nullptr;
    const int first = slice_.first;
    const int count = slice_.last - first + 1;
    const int step = progressStep(count);
    Grid_DataSelector_MergedPoints points;
    const BitVector& selection = *record_.selection();
    // The walk starts at the slice's first point and would run on to the end of the selection, so
    // the callback ends it at the first member past the slice.
    selection.forEachMember(first, [&](int i) {
        if (i > slice_.last) return false;
        const NaxVector p = record_.position(i);
        const NaxVector normal = record_.normal(i);
        const NaxVector& origin = selector_.origin();
        PointMerge merge(record_, i, record_.score(i), p, origin, normal, ownColours);
        forEachSurface(selector_, overlapCount_, overlapList_, p, normal, checkNormals,
                       [&](const Grid_DataSelector_ScanData& other, int index,
                           const NaxVector& surface, double otherScore) {
                           // Scores are not compared here: the selection has decided that the
                           // point stays, and each surface found adds its weight.
                           merge.add(other, index, surface - origin, otherScore);
                           return true;
                       });
        merge.appendTo(points);
        // The answer is not used on purpose: a worker that left without calling write would never
        // pass its turn on, and those after it would wait forever.
        if ((i - first + 1) % step == 0) reportProgress(i - first + 1, count);
        return true;
    });
    write(points, ownColours);
}

void Grid_DataSelector_MoveThread::write(const Grid_DataSelector_MergedPoints& points,
                                         bool ownColours) {
    const std::vector<double>& positions = points.positions;
    const std::vector<float>& colours = points.colours;
    const std::vector<float>& normals = points.normals;
    std::unique_lock<std::mutex> hold(output_.lock);
    // Turns must count up from 0 without gaps: the worker with turn 2 waits until 0 and 1 have
    // written. The condition is tested before waiting, so a turn that has already come is not
    // missed. The lock stays held while writing, which keeps the outputs to one worker.
    output_.turnTaken.wait(hold, [&] { return output_.turn == turn_; });
    const float zero[3] = {0, 0, 0};
    for (size_t k = 0; k < positions.size(); k += 3) {
        const double* p = &positions[k];
        if (output_.pointsOut) {
            // The point output takes the coordinates as doubles, and its returned index ties the
            // colour to the point; the sink gets them rounded to floats.
            const int index = output_.pointsOut->appendDoubles(p);
            if (ownColours) output_.pointsOut->setColorFloats(index, &colours[k]);
        }
        if (output_.pointSink) {
            const float f[3] = {static_cast<float>(p[0]), static_cast<float>(p[1]),
                                static_cast<float>(p[2])};
            output_.pointSink->addPoint(f);
            // When some scan has colours, points of a scan without them are sent as black, so the
            // sink still gets one colour per point.
            if (ownColours)
                output_.pointSink->addColor(&colours[k]);
            else if (output_.anyColour)
                output_.pointSink->addColor(zero);
        }
        if (output_.normalsOut) output_.normalsOut->appendFloats(&normals[k]);
        if (output_.pointSink) output_.pointSink->addNormal(&normals[k]);
    }
    // The turn moves on even when this worker had no points.
    ++output_.turn;
    hold.unlock();
    // All waiters are woken because each waits for a different number; waking just one could reach
    // a worker whose turn has not come.
    output_.turnTaken.notify_all();
}

// ---- the chunked merge -----------------------------------------------------------

Grid_DataSelector_ChunkThread::Grid_DataSelector_ChunkThread(
    const Grid_DataSelector& selector, const Grid_DataSelector_ScanData& record, int chunkCount,
    const int* chunkList, Grid_DataSelector::MergeSums& sums, Grid_DataSelector_Slice slice,
    int ordinal, bool firstChunk)
    : selector_(selector),
      record_(record),
      chunkCount_(chunkCount),
      chunkList_(chunkList),
      sums_(sums),
      slice_(slice),
      ordinal_(ordinal),
      firstChunk_(firstChunk) {}

void Grid_DataSelector_ChunkThread::run() {
    // Starts one below because j is raised before use: with ordinal 101 the slice's first kept
    // point uses entry 101. The selection must stay the same from chunk to chunk, or entries would
    // no longer match their points.
    int j = ordinal_ - 1;
    record_.selection()->forEachMember(slice_.first, [&](int i) {
        if (i > slice_.last) return false;
        ++j;
        const NaxVector p = record_.position(i);
        const NaxVector normal = record_.normal(i);
        const NaxVector& origin = selector_.origin();
        std::optional<PointMerge> merge;
        if (firstChunk_) {
            // Colours are requested regardless of the scan, because the sums hold a colour entry
            // for each kept point; without colours it starts at zero.
            merge.emplace(record_, i, record_.score(i), p, origin, normal, true);
        } else {
            NaxVector sum;
            double colourSum[3] = {0, 0, 0};
            sums_.positions->get(j, sum);
            sums_.colours->getDoubles(j, colourSum);
            // Continues where the previous chunk stopped: with chunks A, B and then C, the first
            // pass stores own + A + B and the second adds C. Chunks of one scan must therefore run
            // one after another.
            merge.emplace(p - origin, normal, sum, sums_.weights.get(j), colourSum);
        }
        forEachSurface(selector_, chunkCount_, chunkList_, p, normal, true,
                       [&](const Grid_DataSelector_ScanData& other, int index,
                           const NaxVector& surface, double otherScore) {
                           merge->add(other, index, surface - origin, otherScore);
                           return true;
                       });
        // These are weighted sums relative to the selector's origin, not places: a reader has to
        // divide by the weight and add the origin.
        sums_.positions->set(j, merge->sum());
        sums_.colours->setDoubles(j, merge->colourSum());
        // The normal does not depend on the overlapping scans, so the first chunk stores it once.
        if (firstChunk_) sums_.normals->set(j, normal);
        sums_.weights.set(j, static_cast<float>(merge->weight()));
        return true;
    });
}
