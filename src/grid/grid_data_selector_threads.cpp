#include "grid/grid_data_selector_threads.h"

#include <algorithm>
#include <optional>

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
    return std::max(1, n / 100);
}

// The merge of one kept point: its own place and colour weighted by its
// score, then each overlapping surface that counts (in overlap-list order)
// moved onto the point's normal line, weighted by that scan's score.
class PointMerge {
public:
    PointMerge(const Grid_DataSelector_ScanData& record, int i, double score, const NaxVector& p,
               const NaxVector& normal, bool ownColours)
        : p_(p), normal_(normal), weight_(score), sum_(p * score), ownColours_(ownColours) {
        if (ownColours_ && record.colour(i, own_))
            for (int c = 0; c < 3; ++c)
                colourSum_[c] = std::clamp(own_[c] * score, 0.0, 1.0);
    }
    void add(const Grid_DataSelector_ScanData& other, int index, const NaxVector& surface,
             double otherScore) {
        const NaxVector onNormal = p_ + normal_ * dotProduct(surface - p_, normal_);
        weight_ += otherScore;
        sum_ = sum_ + onNormal * otherScore;
        float theirs[3];
        if (other.colour(index, theirs))
            for (int c = 0; c < 3; ++c)
                colourSum_[c] += std::clamp(theirs[c] * otherScore, 0.0, 1.0);
    }
    void appendTo(Grid_DataSelector_MergedPoints& out) const {
        const NaxVector merged = weight_ > 0 ? sum_ / weight_ : p_;
        out.positions.insert(out.positions.end(),
                             {static_cast<float>(merged.x), static_cast<float>(merged.y),
                              static_cast<float>(merged.z)});
        if (ownColours_)
            for (int c = 0; c < 3; ++c)
                out.colours.push_back(
                    weight_ > 0 ? static_cast<float>(std::clamp(colourSum_[c] / weight_, 0.0, 1.0))
                                : own_[c]);
        out.normals.insert(out.normals.end(),
                           {static_cast<float>(normal_.x), static_cast<float>(normal_.y),
                            static_cast<float>(normal_.z)});
    }

private:
    NaxVector p_, normal_;
    double weight_;
    NaxVector sum_;
    bool ownColours_;
    float own_[3] = {0, 0, 0};
    double colourSum_[3] = {0, 0, 0};
};

}  // namespace

// ---- initialisation --------------------------------------------------------------

Grid_DataSelector_InitThread::Grid_DataSelector_InitThread(Grid_DataSelector_ScanData& record,
                                                           double tolerance)
    : record_(record),
      tolerance_(tolerance),
      calculator_(newHostObject<IGrid_NormalCalculator>()),
      normals_(new LumNormal2Array(record.pointCount())) {
    normals_->pageIn();
    if (calculator_) {
        calculator_->setScan(record_.scan());
        calculator_->setOutput(normals_.get());
    }
}

Grid_DataSelector_InitThread::~Grid_DataSelector_InitThread() = default;

void Grid_DataSelector_InitThread::run() {
    reportProgress(0.0);
    record_.prepare(calculator_.get(), normals_.get(), tolerance_);
}

// ---- scores ----------------------------------------------------------------------

Grid_DataSelector_EvalThread::Grid_DataSelector_EvalThread(Grid_DataSelector_ScanData& record)
    : record_(record),
      quality_(new NaxGridNormalQuality(record.scan(), record.normals())),
      boundaryDistance_(new NaxGridBoundaryDistance(record.scan())) {
    static_cast<NaxGridBoundaryDistance&>(*boundaryDistance_).compute();
}

Grid_DataSelector_EvalThread::~Grid_DataSelector_EvalThread() = default;

void Grid_DataSelector_EvalThread::run() {
    static_cast<NaxGridNormalQuality&>(*quality_).compute();
    record_.evaluate(*quality_, *boundaryDistance_, *this);
}

// ---- selection -------------------------------------------------------------------

Grid_DataSelector_SelectThread::Grid_DataSelector_SelectThread(
    const Grid_DataSelector& selector, Grid_DataSelector_ScanData& record, int overlapCount,
    const int* overlapList, bool checkNormals, bool incremental,
    Grid_DataSelector_MergedPoints* merged)
    : selector_(selector),
      record_(record),
      overlapCount_(overlapCount),
      overlapList_(overlapList),
      checkNormals_(checkNormals),
      incremental_(incremental),
      merged_(incremental ? nullptr : merged) {
    if (!incremental_) record_.selection()->resize(record_.pointCount());
    record_.selection()->load();
}

void Grid_DataSelector_SelectThread::run() {
    BitVector& selection = *record_.selection();
    const BitVector& valid = *record_.scan()->validPoints();
    const int n = record_.pointCount();
    const int step = progressStep(n);
    const bool clearing = incremental_ || selection.getNumSet() > 0;
    const bool ownColours = record_.hasColours();
    if (merged_) *merged_ = Grid_DataSelector_MergedPoints();
    for (int i = 1; i <= n; ++i) {
        if (incremental_ && !selection.isSet(i)) continue;
        if (!valid.isSet(i)) {
            selection.clear(i);
            continue;
        }
        const double s = record_.score(i);
        const NaxVector p = record_.position(i);
        const NaxVector normal = record_.normal(i);
        std::optional<PointMerge> merge;
        if (merged_) merge.emplace(record_, i, s, p, normal, ownColours);
        bool beaten = false;
        for (int k = 0; k < overlapCount_ && !beaten; ++k) {
            const Grid_DataSelector_ScanData& other = selector_.record(overlapList_[k]);
            NaxVector surface;
            double otherScore = 0;
            int index = 0;
            if (!other.projectScore(p, surface, otherScore, index)) continue;
            if (checkNormals_ && dotProduct(other.normal(index), normal) < kOpposedNormal) continue;
            beaten = s < otherScore;
            if (merge && !beaten) merge->add(other, index, surface, otherScore);
        }
        if (beaten) {
            if (clearing) selection.clear(i);
        } else {
            if (!incremental_) selection.set(i);
            if (merge) merge->appendTo(*merged_);
        }
        if (i % step == 0 && !reportProgress(i, n)) return;
    }
    if (merged_) merged_->ready = true;
}

// ---- merge -----------------------------------------------------------------------

Grid_DataSelector_MoveThread::Grid_DataSelector_MoveThread(const Grid_DataSelector& selector,
                                                           Grid_DataSelector_ScanData& record,
                                                           int overlapCount, const int* overlapList,
                                                           Grid_DataSelector_MergeOutput& output,
                                                           int turn,
                                                           Grid_DataSelector_MergedPoints* merged)
    : selector_(selector),
      record_(record),
      overlapCount_(overlapCount),
      overlapList_(overlapList),
      output_(output),
      turn_(turn),
      merged_(merged) {}

void Grid_DataSelector_MoveThread::run() {
    const bool ownColours = record_.hasColours();
    if (merged_ && merged_->ready) {
        write(*merged_, ownColours);
        *merged_ = Grid_DataSelector_MergedPoints();
        return;
    }
    const bool checkNormals = output_.normalsOut != nullptr;
    const int n = record_.pointCount();
    const int step = progressStep(n);
    Grid_DataSelector_MergedPoints points;
    const BitVector& selection = *record_.selection();
    selection.forEachMember(1, [&](int i) {
        if (i > n) return false;
        const NaxVector p = record_.position(i);
        const NaxVector normal = record_.normal(i);
        PointMerge merge(record_, i, record_.score(i), p, normal, ownColours);
        for (int k = 0; k < overlapCount_; ++k) {
            const Grid_DataSelector_ScanData& other = selector_.record(overlapList_[k]);
            NaxVector surface;
            double otherScore = 0;
            int index = 0;
            if (!other.projectScore(p, surface, otherScore, index)) continue;
            if (checkNormals && dotProduct(other.normal(index), normal) < kOpposedNormal) continue;
            merge.add(other, index, surface, otherScore);
        }
        merge.appendTo(points);
        if (i % step == 0) reportProgress(i, n);
        return true;
    });
    write(points, ownColours);
}

void Grid_DataSelector_MoveThread::write(const Grid_DataSelector_MergedPoints& points,
                                         bool ownColours) {
    const std::vector<float>& positions = points.positions;
    const std::vector<float>& colours = points.colours;
    const std::vector<float>& normals = points.normals;
    std::unique_lock<std::mutex> hold(output_.lock);
    output_.turnTaken.wait(hold, [&] { return output_.turn == turn_; });
    const float zero[3] = {0, 0, 0};
    for (size_t k = 0; k < positions.size(); k += 3) {
        const float* p = &positions[k];
        if (output_.pointsOut) {
            const int index = output_.pointsOut->appendFloats(p);
            if (ownColours) output_.pointsOut->setColorFloats(index, &colours[k]);
        }
        if (output_.pointSink) {
            output_.pointSink->addPoint(p);
            if (ownColours)
                output_.pointSink->addColor(&colours[k]);
            else if (output_.anyColour)
                output_.pointSink->addColor(zero);
        }
        if (output_.normalsOut) output_.normalsOut->appendFloats(&normals[k]);
        if (output_.pointSink) output_.pointSink->addNormal(&normals[k]);
    }
    ++output_.turn;
    hold.unlock();
    output_.turnTaken.notify_all();
}
