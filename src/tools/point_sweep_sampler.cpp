/*
 * Thins a point set according to a spacing. attach or attachComplex binds the tool once to a view,
 * over which setUp builds input, sampler and output. run takes back the run before it and samples
 * afresh; sampleToCount repeats run until the number of points left comes close to a target.
 * cancel takes the last run back. sampleSource works apart from all that: it reads an ordered
 * source in chunks, samples them with objects of its own and writes the kept points to a disk
 * object.
 */
#include "tools/point_sweep_sampler.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/points/real_p_array.h"
#include "data/points/typed_p_arrays.h"
#include "frame/query_context.h"
#include "geometry/box3.h"
#include "host_api/icomplex0d.h"
#include "host_api/inax_disk_obj.h"
#include "host_api/inax_point_source.h"
#include "host_api/inax_points.h"
#include "host_api/nax_points_info.h"
#include "modifiers/icomplex0d_boundary_detector.h"
#include "runtime/lum_progress_split.h"
#include "tools/point_tool_frame.h"
#include "tools/point_uniform_sample_history.h"

namespace {

// An object made by its interface name through the host; empty when the
// host makes none.
template <class I>
IPtr<I> createByName() {
    const LumCString name = LumCString::borrowed(I::kInterfaceName);
    void* out = nullptr;
    lookupHostService(&name, &out);
    return IPtr<I>(static_cast<I*>(out));
}

bool validSpacing(double s) {
    return std::isfinite(s) && s > 0.0;
}

// dx dy + dy dz + dx dz of a box (0 for an empty one).
double boxArea(const Box3& box) {
    if (box.isEmpty()) return 0.0;
    const double dx = box.max.x - box.min.x;
    const double dy = box.max.y - box.min.y;
    const double dz = box.max.z - box.min.z;
    // A 2 by 3 by 4 box gives 6 + 12 + 8 = 26, half its surface, and a flat 2 by 3 one gives its
    // plain area, 6.
    return dx * dy + dy * dz + dx * dz;
}

}  // namespace

PointSweepSampler::PointSweepSampler() = default;

PointSweepSampler::~PointSweepSampler() = default;

bool PointSweepSampler::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<IPointSweepSampler*>(this),
                              IPointSweepSampler::kInterfaceName);
}

bool PointSweepSampler::attach(INaxUnknown* object, int noAxisHint) {
    if (view_) return false;
    INaxPoints* points = pointsToAttach(points_, object);
    if (!points) return false;
    points_ = points;
    view_ = std::make_unique<PointSetView>(points_);
    setUp(noAxisHint);
    return true;
}

bool PointSweepSampler::attachComplex(IComplex0D* set, int noAxisHint) {
    if (view_ || !set) return false;
    source_ = set;
    view_ = std::make_unique<PointSetView>(set);
    setUp(noAxisHint);
    return true;
}

void PointSweepSampler::setUp(int noAxisHint) {
    IComplex0D* set = view_->set();
    input_ = new SweepSampler_Input_Complex0D_Curvature();
    input_->setInput(set, points_ ? points_->selectedBits() : nullptr);
    output_ = new SweepSampler_Output_Complex0D_Curvature();
    // Input and output share one set, so the points the sampler drops are marked in the exclusion
    // bits the input came with. For an attached object these are its own deleted bits.
    output_->setOutput(set);
    sampler_ = new SweepSampler();
    sampler_->setSingleThreaded(false);
    sampler_->initialize(input_.get(), output_.get());
    if (noAxisHint == 0 && points_) {
        int sweep = 0;
        sampler_->getAxes(&sweep, nullptr);
        points_->useSweepAxis(NaxVector(sweep == 0, sweep == 1, sweep == 2));
    }
    if (points_) copyProgressSettings(*points_, sampler_.get());
    // No accepted spacing is negative, so the first run cannot be mistaken for a repeat.
    lastSpacing_ = lastWeight_ = lastThird_ = -1.0;
    lastFlag_ = false;
    ran_ = false;
    mask_ = BitVector();
    if (points_) {
        mask_ = *points_->selectedBits();
        if (mask_.getNumSet() > 0) mask_ = livePoints(*points_);
        countAtAttach_ = points_->liveCount();
        ratioAtAttach_ = points_->info()->sampleRatio();
    }
    boundaryDone_ = false;
}

// Scales the ratio found at attach, not the one last stored, so repeated runs do not multiply up.
// With ratio 0.5 and 1000 live points at attach, 250 live points give 0.125.
void PointSweepSampler::recordSampleRatio() {
    if (!points_) return;
    const int live = points_->liveCount();
    // The same count gives the ratio at attach exactly (no rounding), so
    // that an object given back is the object it was.
    double ratio = ratioAtAttach_;
    if (live != countAtAttach_) ratio *= static_cast<double>(live) / std::max(countAtAttach_, 1);
    points_->info()->setSampleRatio(ratio);
}

void PointSweepSampler::reset() {
    if (!input_) return;
    // Zero is no valid spacing, so the next run samples again even with the same values.
    lastSpacing_ = 0.0;
    input_->restorePoints();
    if (points_) {
        recordSampleRatio();
        points_->pointsChanged();
        points_->selectionChanged();
    }
}

void PointSweepSampler::invalidate() {
    if (points_) points_->invalidate();
}

void PointSweepSampler::cancel() {
    if (!points_) {
        if (ran_ && input_) input_->restorePoints();
    } else {
        // Dropping the step must come first, because the sample ratio is taken from the live
        // count.
        if (ran_) points_->dropLastItem();
        recordSampleRatio();
        points_->update();
        points_->pointsChanged();
        points_->selectionChanged();
    }
    ran_ = false;
    history_.release();
    lastSpacing_ = lastWeight_ = lastThird_ = -1.0;
}

bool PointSweepSampler::run(double spacing, double curvatureWeight, double colorWeight,
                            int keepBoundary, int checkCancel) {
    if (!sampler_ || !validSpacing(spacing)) return false;
    const bool boundary = keepBoundary != 0;
    if (spacing == lastSpacing_ && curvatureWeight == lastWeight_ && colorWeight == lastThird_ &&
        boundary == lastFlag_)
        return true;
    // The previous run goes, its step with it.
    if (ran_) {
        if (points_)
            points_->dropLastItem();
        else
            input_->restorePoints();
        history_.release();
    }
    // Forgotten until this run succeeds, so that a retry with the same values after a failure does
    // sample.
    lastSpacing_ = lastWeight_ = lastThird_ = -1.0;
    if (points_) {
        // The history step is taken before sampling, since it holds the state that putBack and the
        // next run return to.
        history_ = new PointUniformSampleHistory(points_);
        points_->addHistoryItem(history_.get());
        // The view takes the object as it is now: its scan lines (the
        // boundary of a line scan follows its lines), positions, normals and
        // deleted points may have changed since attach.
        view_->refill();
    }
    // A failed run counts as recorded: its step (the state before it) goes
    // at cancel or with the next run.
    ran_ = true;
    ++runsDone_;

    // The boundary is detected once and mask_ reused, so later runs at other spacings skip this
    // step.
    const bool detect = boundary && !boundaryDone_;
    const float weights[] = {detect ? 2.0f : 0.01f, 1.0f, 0.0f};
    LumProgressSubdivide progress(weights);
    auto putBack = [&] {
        if (history_)
            history_->restore();
        else
            input_->restorePoints();
        if (points_) {
            recordSampleRatio();
            points_->pointsChanged();
            points_->selectionChanged();
        }
    };
    if (detect) {
        IPtr<IComplex0D_BoundaryDetector> detector = createByName<IComplex0D_BoundaryDetector>();
        if (!detector) return false;
        if (points_) copyProgressSettings(*points_, detector.get());
        if (!detector->setInput(view_->set(), &mask_) || !detector->detect(nullptr, true)) {
            putBack();
            return false;
        }
        boundaryDone_ = true;
    }
    progress.step();
    if (points_) copyProgressSettings(*points_, sampler_.get());
    if (!input_->prepare(spacing, curvatureWeight, colorWeight, checkCancel != 0) ||
        !sampler_->run()) {
        putBack();
        return false;
    }
    if (boundary) {
        // The sampler may have dropped boundary points, and clearing their exclusion bits brings
        // them back.
        if (BitVector* deleted = view_->set()->writableExclusion()) deleted->andNot(mask_);
    }
    lastSpacing_ = spacing;
    lastWeight_ = curvatureWeight;
    lastThird_ = colorWeight;
    lastFlag_ = boundary;
    if (points_) {
        // Keeps dropped points out of the selection, because sampledCount answers with the
        // selection's size when there is one.
        points_->selectedBits()->andNot(*points_->deletedBits());
        recordSampleRatio();
        points_->update();
        points_->pointsChanged();
        points_->selectionChanged();
    }
    progress.finish();
    return true;
}

int PointSweepSampler::sampledCount() {
    if (points_) {
        const int selected = points_->selectedCount();
        return selected >= 1 ? selected : points_->liveCount();
    }
    const IComplex0D* set = view_ ? view_->set() : nullptr;
    if (!set || !set->points()) return 0;
    const int n = set->points()->size();
    const BitVector* excluded = set->exclusion();
    // Counting below n + 1 leaves out stray bits above n: 100 points with 30 excluded leave 70.
    return n - (excluded ? excluded->countBelow(n + 1) : 0);
}

// Looks for the spacing whose ratio would be 1 on a straight line through two records. Spacings 1
// and 2 with ratios 0.8 and 1.2 give 1 + 0.2 / 0.4 * 1 = 1.5. NaN means no answer: too few
// records, equal ratios or a result that is not finite.
double PointSweepSampler::secantSpacing(const double* spacings, const double* ratios, int count) {
    const double none = std::numeric_limits<double>::quiet_NaN();
    if (count < 2) return none;
    for (int k = 0; k < count; ++k)
        if (ratios[k] == 1.0) return spacings[k];
    int lo = -1;
    int hi = -1;
    for (int k = 0; k < count; ++k) {
        if (ratios[k] < 1.0 && (lo < 0 || ratios[k] > ratios[lo])) lo = k;
        if (ratios[k] > 1.0 && (hi < 0 || ratios[k] < ratios[hi])) hi = k;
    }
    // A missing side: the record nearest 1 other than the one found.
    auto nearestOther = [&](int found) {
        int best = -1;
        for (int k = 0; k < count; ++k)
            if (k != found &&
                (best < 0 || std::fabs(1.0 - ratios[k]) < std::fabs(1.0 - ratios[best])))
                best = k;
        return best;
    };
    // With the records all on one side the line is extended past them: ratios 0.5 and 0.8 at
    // spacings 1 and 2 give lo the 0.8 record, hi the 0.5 one and a spacing of about 2.67.
    if (lo < 0 && hi >= 0) lo = nearestOther(hi);
    if (hi < 0 && lo >= 0) hi = nearestOther(lo);
    if (lo < 0 || hi < 0) return none;
    const double divisor = ratios[hi] - ratios[lo];
    if (divisor == 0.0) return none;
    const double s = spacings[lo] + (1.0 - ratios[lo]) / divisor * (spacings[hi] - spacings[lo]);
    return std::isfinite(s) ? s : none;
}

double PointSweepSampler::nextSpacing(double s, double r, const double* spacings,
                                      const double* ratios, int count) {
    const double secant = secantSpacing(spacings, ratios, count);
    if (!std::isnan(secant)) return secant;
    // Dividing by the ratio is exact if the count falls with the square of the spacing. pushed
    // goes 30 percent further, so that the next record tends to lie on the other side of 1. For s
    // 1 and r 0.5, n is 2 and pushed 2.3; for r 5, n is 0.2 and pushed would be -0.04, so n is
    // used.
    const double n = s / r;
    const double pushed = 1.3 * n - 0.3 * s;
    return pushed > 0.5 * n ? pushed : n;
}

int PointSweepSampler::searchSpacing(int target, double start, double largest,
                                     const std::function<bool(double)>& sample,
                                     const std::function<long long()>& count, double* used,
                                     bool* failed) {
    float weights[kMaxRuns + 1];
    // The first five runs get equal shares; the sixth gets 0.08, the seventh 0.04 and so on down
    // to 0.01, as the number of runs is not known beforehand.
    for (int j = 0; j < kMaxRuns; ++j)
        weights[j] = j < 5 ? 1.0f : std::max(0.08f / static_cast<float>(j - 4), 0.01f);
    weights[kMaxRuns] = 0.0f;
    LumProgressSubdivide progress(weights);
    double spacings[kMaxRuns];
    double ratios[kMaxRuns];
    int records = 0;
    int runs = 0;
    double s = start;
    if (failed) *failed = false;
    while (runs < kMaxRuns) {
        ++runs;
        if (used) *used = s;
        if (!sample(s)) {
            if (failed) *failed = true;
            break;
        }
        // The root turns a ratio of counts into one of spacings: target 1000 with 4000 points left
        // gives 0.5. A count of 0 is taken as 1 to avoid dividing by zero.
        const double r = std::sqrt(static_cast<double>(target) / std::max<long long>(count(), 1));
        if (std::fabs(r - 1.0) < kCountTolerance) break;
        spacings[records] = s;
        ratios[records] = r;
        ++records;
        s = nextSpacing(s, r, spacings, ratios, records);
        if (!(s > 0.0) || s > largest || !progress.step()) break;
    }
    return runs;
}

bool PointSweepSampler::sampleToCount(int target, double* spacing, double curvatureWeight,
                                      double colorWeight, int checkCancel) {
    if (!sampler_ || !spacing || !std::isfinite(*spacing) || target < 1) return false;
    Box3 box;
    if (points_) {
        BitVector* selected = points_->selectedBits();
        if (selected && selected->getNumSet() > 0)
            box.addPoints(*points_->positions(), selected, false);
        else
            box = liveBounds(*points_);
    } else if (IComplex0D* set = view_->set(); set && set->points()) {
        box.addPoints(*set->points(), set->exclusion(), true);
    }
    const double area = boxArea(box);
    // For a flat 10 by 10 box the area is 100, so spacings above 40 end the search, and a target
    // of 25 starts at 2 when the caller passes a negative spacing.
    const double largest = 4.0 * std::sqrt(area);
    double s = *spacing;
    if (s < 0.0) s = std::sqrt(area / target);

    searchRuns_ = searchSpacing(
        target, s, largest,
        [&](double at) {
            // The caller's spacing changes after a successful run alone, so a failed one leaves
            // the last that worked.
            if (!run(at, curvatureWeight, colorWeight, 0, checkCancel)) return false;
            *spacing = at;
            return true;
        },
        [&] { return static_cast<long long>(sampledCount()); }, &s, nullptr);
    return true;
}

// The source must be ordered along axis, since chunks are joined by sweeping in that direction.
// points_ just lends its progress settings, so no attach is needed.
bool PointSweepSampler::sampleSource(INaxPointSource* source, int axis, int chunkSize,
                                     double spacing, double curvatureWeight, double colorWeight,
                                     double, int checkCancel) {
    if (!source || chunkSize < 1 || !validSpacing(spacing) || axis < 0 || axis > 2) return false;
    const int total = source->pointCount();
    if (total < 0) return false;
    const bool normals = source->hasNormals();
    int limit = chunkSize;
    if (chunkSize < total) {
        // Evens out the reads: for 2500 points and chunks of 2000 there are 2 chunks, and 2500 *
        // 1.15 / 2 gives reads of up to 1437 points instead of 2000 and a small rest. The extra 15
        // percent leaves room for points read again at the seams.
        const int chunks = total / chunkSize + 1;
        const int even = static_cast<int>(static_cast<double>(total) * 1.15 / chunks);
        if (even < chunkSize && even >= 1) limit = even;
    }
    IPtr<INaxDiskObj> disk = createByName<INaxDiskObj>();
    if (!disk) return false;
    const int mode = (source->flag() ? 3 : 1) + (normals ? 4 : 0);
    if (!disk->open(mode, 2)) return false;

    IPtr<FloatPArray> positions(new FloatPArray());
    IPtr<FloatPArray> normalArray(normals ? new FloatPArray() : nullptr);
    positions->reserve(limit + 1);
    if (normalArray) normalArray->reserve(limit + 1);
    ProgressCallbackBase progress;
    if (points_) {
        QueryCast<INaxProgressObject> own(points_);
        if (own) own->copySettings(&progress);
    }
    progress.beginReport();
    int processed = 0;
    bool ok = true;
    while (ok && processed < total) {
        int d = std::min(total - processed, limit);
        positions->setSize(0);
        if (normalArray) normalArray->setSize(0);
        if (!source->seek(processed) || !source->read(positions.get(), normalArray.get(), d)) {
            ok = false;
            break;
        }
        // Gathers the points the sampler leaves out, at indices from 1. Declared before the view,
        // whose set points to it and so must be destroyed first.
        BitVector dropped(d + 1);
        PointSetView chunk(positions.get(), &dropped);
        if (!chunk.set()) {
            ok = false;
            break;
        }
        IPtr<SweepSampler_Input_Complex0D_Curvature> input(
            new SweepSampler_Input_Complex0D_Curvature());
        IPtr<SweepSampler_Output_Complex0D_Curvature> output(
            new SweepSampler_Output_Complex0D_Curvature());
        IPtr<SweepSampler> sampler(new SweepSampler());
        input->setInput(chunk.set(), nullptr);
        output->setOutput(chunk.set());
        if (!input->prepare(spacing, curvatureWeight, colorWeight, checkCancel != 0)) {
            ok = false;
            break;
        }
        Box3 box;
        input->bounds(box);
        const double extent[3] = {box.max.x - box.min.x, box.max.y - box.min.y,
                                  box.max.z - box.min.z};
        int longest = 0;
        for (int k = 1; k < 3; ++k)
            if (extent[k] > extent[longest]) longest = k;
        // The sweep has to follow the source's order, so the slab axis is the longest of the other
        // two: extents 5, 3 and 9 with axis 2 give axis 0.
        int slab = longest;
        if (longest == axis) {
            slab = -1;
            for (int k = 0; k < 3; ++k)
                if (k != axis && (slab < 0 || extent[k] > extent[slab])) slab = k;
        }
        sampler->setAxes(axis, slab);
        sampler->initialize(input.get(), output.get());
        if (!sampler->run()) {
            ok = false;
            break;
        }
        if (processed + d < total) {
            // Cut the chunk back to the last point at least s before its last
            // point along the axis (the source is ordered along it), so that
            // the next chunk meets the kept points near the seam again; never
            // to nothing.
            double p[3];
            positions->getDoubles(d, p);
            const double bound = p[axis] - spacing;
            int lo = 0;  // points 1..lo lie at or below the bound
            int hi = d;
            while (lo < hi) {
                // Rounds up, because with hi = lo + 1 a mid equal to lo would loop forever.
                // Coordinates 0, 1, 2, 3, 4 with spacing 1.5 have the bound 2.5, and the search
                // ends at lo 3, so the next chunk starts at the fourth point.
                const int mid = lo + (hi - lo + 1) / 2;
                positions->getDoubles(mid, p);
                if (p[axis] <= bound)
                    lo = mid;
                else
                    hi = mid - 1;
            }
            if (lo >= 1) d = lo;
        }
        // The kept points of 1..d, packed to the front.
        IPtr<FloatPArray> kept(new FloatPArray());
        IPtr<FloatPArray> keptNormals(normalArray ? new FloatPArray() : nullptr);
        double p[3];
        // Points after d are left undecided here and read again by the next chunk.
        for (int i = 1; i <= d; ++i) {
            if (dropped.isSet(i)) continue;
            positions->getDoubles(i, p);
            kept->appendDoubles(p);
            if (keptNormals) {
                normalArray->getDoubles(i, p);
                keptNormals->appendDoubles(p);
            }
        }
        if (kept->size() > 0 && !disk->writeChunk(kept.get(), keptNormals.get(), -1)) {
            ok = false;
            break;
        }
        processed += d;
        if (!progress.report(processed, total)) ok = false;
    }
    progress.endReport();
    // The source takes the disk object after it is complete, and an earlier failure leaves the
    // source without it.
    if (ok) ok = disk->finishWriting() && source->takeDiskObject(disk.get()) && source->seek(0);
    disk->close();
    return ok;
}
