/*
 * Resamples the scan lines of a point object in place, with a snapshot taken at attach as the way
 * back. resample starts from that snapshot and passes one trial deletion set down the chain:
 * thinLines marks points in it, findFillEdges reads it to list the cross edges worth filling, and
 * placeFillPoints turns that list into points and only then merges the deletions into the object.
 * sweepSample then thins what is left. A refusal or a cancel goes back through restore, and commit
 * gives the snapshot away, after which restore does nothing.
 */
#include "tools/point_resampler.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "data/grid/inax_scan_line_array.h"
#include "data/points/local_origin.h"
#include "data/points/real_p_array.h"
#include "frame/inax_progress_object.h"
#include "frame/query_context.h"
#include "grid/iscan_line_converter.h"
#include "grid/line_buffer.h"
#include "grid/line_zipper.h"
#include "host_api/icomplex0d.h"
#include "host_api/inax_point_extra_data.h"
#include "host_api/inax_point_extra_info.h"
#include "host_api/inax_point_groups.h"
#include "host_api/inax_points.h"
#include "host_api/iscan_line_util.h"
#include "host_api/isystem_util.h"
#include "modifiers/sweep_sampler.h"
#include "modifiers/sweep_sampler_point_set_input.h"
#include "modifiers/sweep_sampler_point_set_output.h"
#include "runtime/bit_vector.h"
#include "runtime/lum_progress_split.h"
#include "tools/point_history_state.h"
#include "tools/point_tool_frame.h"
#include "tools/scan_line_walk.h"

namespace {

// A cross edge whose direction makes |cos| above this with its line is
// too slanted to fill.
constexpr double kMaxCrossCosine = 0.35;
// Cross edges no longer than this are left out of the mean.
constexpr double kShortestCrossEdge = 0.000001;
// The most points one cross edge takes, as many as a scan line may hold: a
// spacing that would put more on one edge is too fine for the lines.
constexpr double kMostPointsAcross = 65535;

// The kept points of one line in a kernel line record, with their indices.
struct KeptLine {
    // Runs in step with indices: slot k of the buffer and indices[k] are the same point. Line
    // points 5, 6, 7, 8 with 6 deleted give indices {5, 7, 8} and slots 0 to 2, so a corner found
    // by the zipper can be traced back to the object.
    ScanHandler::LineBuffer buffer;
    std::vector<int> indices;
};

// The kept points go into the record relative to `origin`.
void keptLine(IScanLineRecord& line, const BitVector& deleted, const double* origin,
              KeptLine& out) {
    // The record is reused from pair to pair, so the old indices must go first. Collecting them
    // before the points also gives the size the buffer needs before its slots are written.
    out.indices.clear();
    for (int j = 1; j <= line.pointCount(); ++j)
        if (!deleted.isSet(line.pointIndex(j))) out.indices.push_back(line.pointIndex(j));
    out.buffer.setOrigin(origin);
    out.buffer.resize(static_cast<int>(out.indices.size()));
    for (int j = 1, k = 0; j <= line.pointCount(); ++j) {
        if (deleted.isSet(line.pointIndex(j))) continue;
        const NaxVector p = line.point(j);
        const double absolute[3] = {p.x, p.y, p.z};
        out.buffer.setAbsolutePoint(k++, absolute);
    }
    // The scanner's viewing direction, when it is a unit vector: the zipper
    // takes it away from the chord.
    const NaxVector view = line.viewDirection();
    const double length = view.length();
    const float none[3] = {0.0f, 0.0f, 0.0f};
    const float unit[3] = {static_cast<float>(view.x), static_cast<float>(view.y),
                           static_cast<float>(view.z)};
    out.buffer.setViewDirection(length >= 0.999999 && length <= 1.000001 ? unit : none);
}

// Puts a clone of a saved part (one reference for the object) in place
// through the object's exchange, releasing what it held.
template <class Part, class Exchange>
void putBackClone(const Part* saved, Exchange exchange) {
    // The object gets a clone because the snapshot must survive for the next restore. The added
    // reference passes to the object in the exchange, which leaves the object's former part in
    // `part` to be released. A null saved part is exchanged too, so a part gained since the
    // snapshot is taken off again.
    Part* part = saved ? saved->clone() : nullptr;
    if (part) part->addRef();
    exchange(part);
    if (part) part->release();
}

}  // namespace

PointResampler::PointResampler() = default;

PointResampler::~PointResampler() = default;

bool PointResampler::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IPointResampler*>(this),
                              IPointResampler::kInterfaceName);
}

// A refused object leaves the tool as it was. Success does not depend on the line utility: without
// it attach still answers true, and measureLines and resample answer false.
bool PointResampler::attach(INaxUnknown* object) {
    INaxPoints* points = pointsToAttach(points_, object);
    if (!points) return false;
    points_ = points;
    lines_ = newHostObject<IScanLineUtil>();
    if (lines_) lines_->bind(points_->complexView(), points_->selectedBits());
    const NaxVector origin = localOrigin(*points_->positions(), points_->deletedBits());
    origin_[0] = origin.x;
    origin_[1] = origin.y;
    origin_[2] = origin.z;
    snapshot_ = createPointHistoryState();
    if (snapshot_ && snapshot_->init(points_, IPointHistoryState::kAllParts)) {
        void* found = nullptr;
        // saved_ is the same object as snapshot_, seen as its concrete class so that restore can
        // read the parts. It is not an owner, which is why commit clears both together.
        snapshot_->queryInterface(PointHistoryState::kClassName, &found, false);
        saved_ = static_cast<PointHistoryState*>(found);
    }
    // Noted once, since thinning unselects points during a run. Every later run asks this flag
    // whether the new points are selected and whether the sweep is limited to the selection.
    hadSelection_ = points_->selectedCount() > 0;
    return true;
}

// The spacing is a mean weighted by the intervals of each line, so long lines count for more: 11
// points at 0.1 and 101 points at 0.2 give (1 + 20) / 110, about 0.19, and not 0.15. The line
// distance is a plain mean over pairs. Both must come out positive, so an object with a single
// line answers false even though its spacing is filled in.
bool PointResampler::measureLines(double& spacing, double& lineDistance) {
    spacing = lineDistance = 0.0;
    if (!points_ || !lines_) return false;
    IPtr<IScanLine_Converter> converter = newHostObject<IScanLine_Converter>();
    if (!converter) return false;
    double weight = 0.0;
    int distances = 0;
    ScanHandler::LineBuffer previous, current;
    // Both buffers need the same origin: they trade places after each line, and distances are
    // taken between them.
    current.setOrigin(origin_);
    previous.setOrigin(origin_);
    int previousScan = -1;
    for (int i = 1; i <= lines_->lineCount(); ++i) {
        IScanLineRecord* line = lines_->line(i);
        if (converter->convert(line, &current, false, true, true)) {
            spacing += current.spacing() * (line->pointCount() - 1);
            weight += line->pointCount() - 1;
        }
        // The distance of the previous line of the same scan from this
        // line's scan plane.
        current.computeScanPlane();
        float low, mean, high;
        if (line->scanNumber() == previousScan &&
            current.planeDistances(previous, low, mean, high)) {
            // The absolute value keeps pairs lying on opposite sides of their planes from
            // cancelling each other in the sum.
            lineDistance += std::fabs(mean);
            ++distances;
        }
        previous.swap(current);
        previousScan = line->scanNumber();
    }
    if (weight > 0.0) spacing /= weight;
    if (distances > 0) lineDistance /= distances;
    return spacing > 0.0 && lineDistance > 0.0;
}

// The width of an edge is tested first because findFillEdges stops collecting edges once one is
// too long; such a list must never reach placeFillPoints. For the memory limit, 1.6 billion bytes
// available at 160 bytes a point allow 10 million new points. Without the system utility only the
// index range limits the fill.
PointResampler::Refusal PointResampler::refusalOf(const FillCount& count) const {
    Refusal refusal;
    if (count.mostAcross > kMostPointsAcross) {
        refusal.kind = Refusal::kTooManyAcross;
        refusal.count = std::floor(count.mostAcross);
        refusal.limit = kMostPointsAcross;
        return refusal;
    }
    // The points an object may number, and those the memory holds.
    double limit = static_cast<double>(INT_MAX) - points_->pointCount();
    SPtr<ISystemUtil> system;
    if (system)
        limit = std::min(
            limit, std::floor(static_cast<double>(system->availableMemory()) / kBytesPerNewPoint));
    if (count.points > limit) {
        refusal.kind = Refusal::kTooManyPoints;
        refusal.count = count.points;
        refusal.limit = std::max(limit, 0.0);
    }
    return refusal;
}

// Restoring first makes runs independent: a second call with another spacing starts from the
// attached state, not from the last result. This happens before the spacing is checked, so a zero,
// negative or non-finite h also leaves the object restored, and answers false with the refusal
// still kNone.
bool PointResampler::resample(double h) {
    if (!points_) return false;
    refusal_ = Refusal();
    restore();
    if (!std::isfinite(h) || h <= 0.0 || !lines_) return false;
    LumProgressSplit parts(4);
    // A copy, because the object's own bits must go on telling which points were deleted before
    // the run until placeFillPoints has separated the two kinds.
    BitVector thinned = *points_->deletedBits();
    FillCount count;
    bool done =
        thinLines(h, thinned) && parts.step() && findFillEdges(h, thinned, count) && parts.step();
    if (done) {
        // Refused before a point is made.
        refusal_ = refusalOf(count);
        // The restore is needed although no point was made yet: thinLines has already unselected
        // points in the object itself.
        if (refusal_.kind != Refusal::kNone) {
            restore();
            return false;
        }
        done = placeFillPoints(thinned, count.edges) && parts.step();
    }
    if (done) {
        sweepSample(0.8 * h);
        // The sweep deletes points, so their selection bits are dropped before the change is
        // announced.
        points_->selectedBits()->andNot(*points_->deletedBits());
        points_->pointsChanged();
        points_->selectionChanged();
        // sweepSample returns nothing, so a cancel during it is noticed here.
        done = parts.finish();
    }
    if (!done) {
        // Cancelled: every stage stops on a cancel (the count has refused
        // the spacings too fine for the lines).
        refusal_.kind = Refusal::kCancelled;
        restore();
        return false;
    }
    return true;
}

// Distances are measured from the last kept point, not from the neighbour. With h = 1, points at
// 0, 0.4, 0.8, 1.2, 1.6 and 2.3 keep 0, 1.2 and 2.3; a neighbour test would keep only the first. A
// gap of exactly h keeps the point. Deletions go to the caller's set, but the selection is changed
// in the object, so leaving early relies on resample to restore.
bool PointResampler::thinLines(double h, BitVector& deleted) {
    LineProgress progress(*points_);
    BitVector* selected = points_->selectedBits();
    const int n = lines_->lineCount();
    for (int i = 1; i <= n; ++i) {
        IScanLineRecord* line = lines_->line(i);
        NaxVector last = line->point(1);
        for (int j = 2; j <= line->pointCount(); ++j) {
            const NaxVector p = line->point(j);
            const int index = line->pointIndex(j);
            if ((p - last).length() < h) {
                deleted.set(index);
                selected->clear(index);
            } else {
                deleted.clear(index);
                last = p;
            }
        }
        if (!progress.report(i, n)) return false;
    }
    return true;
}

// Works in two passes over the triangles of each pair of lines: the first gathers the mean length
// and the repeats, the second picks edges by them. The object is only read here, so the fill can
// still be refused cheaply.
bool PointResampler::findFillEdges(double h, const BitVector& thinned, FillCount& count) {
    LineProgress progress(*points_);
    RealPArray* positions = points_->positions();
    const int n = lines_->lineCount();
    KeptLine first, second;
    ScanHandler::LineZipper zipper;
    for (int i = 1; i < n; ++i) {
        IScanLineRecord* a = lines_->line(i);
        IScanLineRecord* b = lines_->line(i + 1);
        if (a->scanNumber() == b->scanNumber()) {
            keptLine(*a, thinned, origin_, first);
            keptLine(*b, thinned, origin_, second);
            zipper.setLine(0, &first.buffer);
            zipper.setLine(1, &second.buffer);
            if (zipper.zip()) {
                zipper.swapDiagonals();
                const KeptLine* kept[2] = {&first, &second};
                // A corner's slot names the line of the pair and its index the place among that
                // line's kept points; this maps it to the point's index in the object.
                auto indexOf = [&](ScanHandler::CornerCode c) {
                    return kept[c.slot()]->indices[static_cast<size_t>(c.index())];
                };
                const auto& triangles = zipper.triangles();
                double logSum = 0.0;
                int counted = 0, repeated = 0;
                for (size_t t = 0; t < triangles.size(); ++t) {
                    const double length = (positions->point(indexOf(triangles[t].second)) -
                                           positions->point(indexOf(triangles[t].first)))
                                              .length();
                    // A zero length would make the logarithm minus infinity and spoil the mean.
                    if (length > kShortestCrossEdge) {
                        logSum += std::log(length);
                        ++counted;
                    }
                    if (t > 0 && triangles[t].first == triangles[t - 1].first &&
                        triangles[t].second == triangles[t - 1].second)
                        ++repeated;
                }
                // A geometric mean is pulled less by a few long edges across gaps. Lengths 1, 1
                // and 8 have the mean 2 and the limit 3, so the 8 is not filled; their arithmetic
                // mean would set the limit at 5.
                const double maxLength = counted > 0 ? 1.5 * std::exp(logSum / counted) : 0.0;
                // Written as a product to stay in whole numbers: of 12 triangles, 4 repeats still
                // pass and 5 do not.
                const bool fill = counted > 0 && 3 * repeated <= static_cast<int>(triangles.size());
                for (size_t t = 0; fill && t < triangles.size(); ++t) {
                    const ScanHandler::CornerCode c0 = triangles[t].first;
                    const ScanHandler::CornerCode c1 = triangles[t].second;
                    // The last kept point of a line has no next point to give the line's
                    // direction, so its edge is skipped before c0.next() is looked up.
                    if (c0.slot() == c1.slot() || c0.index() + 1 >= kept[c0.slot()]->buffer.count())
                        continue;
                    const int i0 = indexOf(c0), i1 = indexOf(c1);
                    const NaxVector p0 = positions->point(i0), p1 = positions->point(i1);
                    const NaxVector cross = p1 - p0;
                    const NaxVector along = positions->point(indexOf(c0.next())) - p0;
                    const double length = cross.length();
                    if (length > maxLength || along.length() == 0.0 || length == 0.0) continue;
                    // The vectors are not normalised, so the limit is multiplied by both lengths.
                    // An edge may lean about 20 degrees from the perpendicular.
                    if (std::fabs(dotProduct(cross, along)) >
                        kMaxCrossCosine * length * along.length())
                        continue;
                    const double steps = length / h;
                    // Written so that a steps value that is not a number is dropped as well as one
                    // below 1. An edge of 3.7 h takes 3 points.
                    if (!(steps >= 1.0)) continue;
                    // The total is a double, so a tiny spacing cannot overflow it. The cast to int
                    // below is reached only while the largest count is within the limit.
                    count.points += std::floor(steps);
                    count.mostAcross = std::max(count.mostAcross, steps);
                    // An edge too long to fill is refused by its count; only
                    // those that may be filled are kept for the placing.
                    if (count.mostAcross <= kMostPointsAcross)
                        count.edges.push_back({i0, i1, static_cast<int>(steps)});
                }
            }
        }
        if (!progress.report(i, n - 1)) return false;
    }
    return true;
}

// Needs a fill that refusalOf let through. Each edge is filled in list order, then the leftover
// freed points are deleted. The final compaction renumbers the points, so the indices in `edges`
// and `thinned` mean nothing afterwards.
bool PointResampler::placeFillPoints(const BitVector& thinned, const std::vector<FillEdge>& edges) {
    LineProgress progress(*points_);
    RealPArray* positions = points_->positions();
    RealPArray* normals = points_->normals();
    INaxScanLineArray* records = points_->scanLines();
    const bool colours = points_->hasScanLineData();
    const bool usable = points_->normalsUsable();
    // The indices a new point may take: those the thinning freed. Points
    // deleted before the run keep their places (the compaction below drops
    // them), so the new points land among the live points as they would
    // in the object saved and opened again, which holds none of them.
    BitVector free = thinned;
    free.andNot(*points_->deletedBits());
    int lowestFree = 0;
    auto placePoint = [&](const NaxVector& at, const NaxVector& normal, const float* rgb) {
        // With thinned {3, 7, 9, 12} and 9 deleted before the run, new points take 3, 7 and 12,
        // and the fourth is appended. The search resumes at the last index taken, and past the end
        // once none is left.
        const int reused = free.nextSet(lowestFree);
        int index;
        if (reused > 0 && reused <= points_->pointCount()) {
            index = lowestFree = reused;
            free.clear(index);
            positions->set(index, at);
            if (normals) normals->set(index, normal);
            // A reused index still carries the state of the point that was thinned away, so its
            // line record and its excluded bit are reset along with its position and normal.
            if (records) records->setPoint(index, 0, 0, 0);
            points_->excludedBits()->clear(index);
        } else {
            lowestFree = points_->pointCount() + 1;
            index = points_->addPoint(at, normal, 1);
        }
        if (colours) positions->setColorFloats(index, rgb);
        // When the object had a selection, the sweep takes only selected points, so an unselected
        // new point would be left out of it.
        if (hadSelection_)
            points_->selectedBits()->set(index);
        else
            points_->selectedBits()->clear(index);
    };
    // The edges' ends are kept points: no new point takes their places, so
    // they are read as they were when the edges were found.
    constexpr size_t kReportEvery = 4096;
    for (size_t e = 0; e < edges.size(); ++e) {
        const FillEdge& edge = edges[e];
        const NaxVector p0 = positions->point(edge.from), p1 = positions->point(edge.to);
        float rgb0[4] = {0.5f, 0.5f, 0.5f, 1.0f}, rgb1[4] = {0.5f, 0.5f, 0.5f, 1.0f};
        if (colours) {
            positions->colorRGBA(edge.from, rgb0);
            positions->colorRGBA(edge.to, rgb1);
        }
        NaxVector n0, n1;
        if (normals) {
            n0 = normals->point(edge.from);
            n1 = normals->point(edge.to);
            // Where the normals' signs cannot be relied on, two nearly opposite ones would cancel:
            // (0, 0, 1) and (0, 0, -1) blend to zero halfway. Turning the second one round keeps
            // the blend meaningful.
            if (!usable && dotProduct(n0, n1) < 0.0) n1 = n1.negated();
        }
        const int k = edge.points;
        for (int j = 1; j <= k; ++j) {
            // Dividing by k + 1 keeps new points off both ends: 3 points lie at 0.25, 0.5 and
            // 0.75. As k + 1 exceeds length / h, the gaps stay below h; 3.7 h is cut into four
            // gaps of 0.925 h.
            const double s = static_cast<double>(j) / (k + 1);
            float rgb[3];
            for (int c = 0; c < 3; ++c)
                rgb[c] = static_cast<float>((1.0 - s) * rgb0[c] + s * rgb1[c]);
            NaxVector normal = n0 * (1.0 - s) + n1 * s;
            // Opposite normals can still blend to zero, which must not be divided by.
            if (normal.length() > 0.0) normal = normal / normal.length();
            placePoint(p0 * (1.0 - s) + p1 * s, normal, rgb);
        }
        // 10000 edges report 1 of 3 and 2 of 3. A cancel here leaves the object partly filled,
        // which resample undoes.
        if ((e + 1) % kReportEvery == 0 &&
            !progress.report(static_cast<int>((e + 1) / kReportEvery),
                             static_cast<int>(edges.size() / kReportEvery + 1)))
            return false;
    }
    *points_->deletedBits() |= free;
    points_->invalidate();
    points_->compact(0);
    return true;
}

void PointResampler::sweepSample(double spacing) {
    // The input's and the sampler's set-up sort every point, which reports
    // nothing: a cancel is asked between them (the run then ends as
    // cancelled; resample puts the snapshot back).
    QueryCast<INaxProgressObject> progress(points_);
    const auto cancelled = [&] { return progress && progress->isCancelled(); };
    IComplex0D* set = points_->complexView();
    IPtr<SweepSampler_Input_Complex0D_Curvature> input(
        new SweepSampler_Input_Complex0D_Curvature());
    // Null stands for no restriction. The flag decides rather than the current bits, as the run
    // itself changes them.
    input->setInput(set, hadSelection_ ? points_->selectedBits() : nullptr);
    IPtr<SweepSampler_Output_Complex0D_Curvature> output(
        new SweepSampler_Output_Complex0D_Curvature());
    output->setOutput(set);
    IPtr<SweepSampler> sampler(new SweepSampler());
    sampler->setSingleThreaded(false);
    if (!cancelled()) sampler->initialize(input.get(), output.get());
    copyProgressSettings(*points_, sampler.get());
    if (!cancelled() && input->prepare(spacing, 0.0, 0.0, false)) sampler->run();
    // Runs after a cancel too, since the caller goes on to use or restore the object either way.
    points_->invalidate();
}

// The snapshot leaves the tool here, so a second commit does nothing and restore can no longer
// take the run back.
void PointResampler::commit() {
    if (!points_ || !snapshot_) return;
    QueryCast<IHistoryItem> item(snapshot_.get());
    if (item) points_->addHistoryItem(item.get());
    snapshot_ = IPtr<IPointHistoryState>();
    saved_ = nullptr;
}

// Whole arrays are put back, not single points, because a run may have appended points and
// renumbered the rest. The snapshot is only copied from, so this can be repeated.
void PointResampler::restore() {
    if (!points_ || !saved_) return;
    RealPArray* positions = points_->positions();
    if (saved_->savedPositions()) {
        positions->assign(*saved_->savedPositions());
        putBackClone(saved_->savedColors(),
                     [&](INaxPointExtraInfo*& colors) { points_->exchangeColorInfo(colors); });
    }
    if (const BitVector* deleted = saved_->savedDeleted()) *points_->deletedBits() = *deleted;
    if (const BitVector* selected = saved_->savedSelection()) *points_->selectedBits() = *selected;
    if (const BitVector* excluded = saved_->savedExcluded()) *points_->excludedBits() = *excluded;
    if (points_->normals() && saved_->savedNormals())
        points_->normals()->assign(*saved_->savedNormals());
    if (points_->scanLines() && saved_->savedScanLines())
        points_->scanLines()->copyFrom(saved_->savedScanLines());
    putBackClone(saved_->savedGroups(),
                 [&](INaxPointGroups*& groups) { points_->exchangePointGroups(groups); });
    putBackClone(saved_->savedExtraData(),
                 [&](INaxPointExtraData*& extra) { points_->exchangeExtraData(extra); });
    // Announced last, when positions, bits and records agree in size again.
    points_->pointsChanged();
    points_->selectionChanged();
    points_->update();
}
