/*
 * Supplies the sweep sampler with the visited points of a host point set and a radius for each.
 * Binding a set fixes which points are visited; the spacing variant then answers one radius, while
 * the curvature variant needs prepare to run before radius is asked for. prepare fills up to two
 * per-point arrays by running a pass on the thread pool, each worker handling its own index range
 * with its own neighbour search. radius combines those arrays with the weights on each call, so
 * new weights can reuse arrays that are already filled.
 */
#include "modifiers/sweep_sampler_point_set_input.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/points/real_p_array.h"
#include "frame/query_context.h"
#include "host_api/icomplex0d.h"
#include "modifiers/locator_searches.h"
#include "modifiers/run_on_pool.h"
#include "runtime/lum_thread_count.h"

namespace {

// At most this many workers for the passes.
constexpr int kSweepMaxWorkers = 16;
// Neighbours the colour variation compares with.
constexpr int kColorNeighbours = 10;

}  // namespace

// ---- the common point-set input --------------------------------------------------

SweepSampler_Input_Complex0D::SweepSampler_Input_Complex0D() : visit_(10) {}

SweepSampler_Input_Complex0D::~SweepSampler_Input_Complex0D() = default;

bool SweepSampler_Input_Complex0D::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<ISweepSampler_Input*>(this),
                              ISweepSampler_Input::kInterfaceName);
}

// The visit set is fixed here: with 5 points, point 2 excluded and a restriction of 2, 3 and 4,
// points 3 and 4 are visited. A restriction without members counts as none, so it does not lead to
// an empty run. Exclusions made later do not change the visit set.
bool SweepSampler_Input_Complex0D::setInput(IComplex0D* pointSet, const BitVector* restriction) {
    if (!pointSet || set_) return false;
    set_ = pointSet;
    points_ = pointSet->writablePoints();
    const int n = points_ ? points_->size() : 0;
    visit_.clearAll();
    visit_.setAll(n);
    if (const BitVector* excluded = pointSet->exclusion()) visit_.andNot(*excluded);
    if (restriction && restriction->getNumSet() > 0) visit_ &= *restriction;
    order_.assign(visit_, n);
    return true;
}

// Points that were already excluded at binding are not in the visit set, so they stay excluded, as
// do marked points outside the restriction.
void SweepSampler_Input_Complex0D::restorePoints() {
    if (!set_) return;
    if (BitVector* excluded = set_->writableExclusion()) excluded->andNot(visit_);
}

bool SweepSampler_Input_Complex0D::hasColors() {
    return points_ && points_->hasColors();
}

void SweepSampler_Input_Complex0D::point(double* out, int i) {
    out[0] = out[1] = out[2] = 0.0;
    if (points_) points_->getDoubles(i, out);
}

void SweepSampler_Input_Complex0D::color(float* out, int i) {
    for (int k = 0; k < 4; ++k)
        out[k] = kNoColour[k];
    if (points_ && points_->hasColors()) points_->getColorFloats(i, out);
}

int SweepSampler_Input_Complex0D::indexLimit() {
    return points_ ? points_->size() : 0;
}

// ---- constant spacing ------------------------------------------------------------

bool SweepSampler_Input_Complex0D_Spacing::setInput(IComplex0D* pointSet, double spacing) {
    // The spacing is stored only after the binding succeeds, so a refused second call leaves the
    // old value.
    if (!SweepSampler_Input_Complex0D::setInput(pointSet, nullptr)) return false;
    spacing_ = spacing;
    return true;
}

// ---- curvature and colour --------------------------------------------------------

SweepSampler_Input_Complex0D_Curvature::SweepSampler_Input_Complex0D_Curvature() = default;

SweepSampler_Input_Complex0D_Curvature::~SweepSampler_Input_Complex0D_Curvature() = default;

// With weight 1 and spacing 2, a curvature value of 50 gives 1 - 0.5 x 0.7 = 0.65 and so a radius
// of 1.3; a value of 0 gives the smallest curvature factor, 0.3. The colour factor can go down to
// 0. Neither factor exceeds 1, which is what lets maxRadius answer the plain spacing. If the
// curvature array is empty although its weight is set, a value of 1 stands in for every point.
double SweepSampler_Input_Complex0D_Curvature::radius(int i) {
    double f1 = 1.0;
    if (curvatureWeight_ != 0.0) {
        const double k = curvature_.empty()
                             ? 1.0
                             : std::fabs(static_cast<double>(curvature_[static_cast<size_t>(i)]));
        f1 = std::min(1.0, 1.0 - std::pow(0.5, 0.02 * k) * 0.7 * curvatureWeight_);
    }
    double factor = f1;
    if (colorWeight_ != 0.0 && !colorVariation_.empty()) {
        const double f2 =
            std::max(0.0, 1.0 - colorVariation_[static_cast<size_t>(i)] * colorWeight_);
        factor = std::min(f1, f2);
    }
    return factor * spacing_;
}

// The modifier is created once and shared by both passes; later calls only check that it has a
// locator.
bool SweepSampler_Input_Complex0D_Curvature::ensureModifier() {
    if (modifier_) return modifier_->locator() != nullptr;
    if (!set_) return false;
    modifier_ = new Complex0D_Modifier(set_);
    modifier_->setSelection(&visit_);
    modifier_->buildLocator();
    return modifier_->locator() != nullptr;
}

// Runs one pass over the pool and leaves its result in values, indexed directly by the 1-based
// point number. A pass that does not complete leaves values empty, which prepare reads as not
// computed, so the next call tries again. The pass count includes passes that were cancelled.
bool SweepSampler_Input_Complex0D_Curvature::runPass(
    void (SweepSampler_Input_Complex0D_Curvature::*pass)(NaxThreadPoolWorker*), double radius,
    std::vector<float>& values, bool checkCancel) {
    const int n = indexLimit();
    workers_ = std::clamp(lumThreadCount(), 1, kSweepMaxWorkers);
    std::vector<LocatorSearch> searches =
        makeLocatorSearches(modifier_->locator(), radius, workers_);
    if (searches.empty()) return false;
    values.assign(static_cast<size_t>(n) + 2, 0.0f);
    if (points_) points_->pageIn();
    // The workers reach the searches and the result through these two members. The searches are
    // local to this call, so the pointers are reset before it returns.
    searches_ = &searches;
    values_ = &values;
    const bool ok = runOnPool(this, pass, workers_, checkCancel, 0, 100);
    searches_ = nullptr;
    values_ = nullptr;
    ++passes_;
    if (!ok) values.clear();
    return ok;
}

bool SweepSampler_Input_Complex0D_Curvature::prepare(double spacing, double curvatureWeight,
                                                     double colorWeight, bool checkCancel) {
    spacing_ = spacing;
    // std::clamp would let a NaN through, because its comparisons are false for NaN, hence the
    // separate test.
    curvatureWeight_ = std::clamp(std::isnan(curvatureWeight) ? 0.0 : curvatureWeight, 0.0, 1.0);
    if (curvatureWeight_ > 0.0 && curvature_.empty()) {
        // Without a locator the pass is skipped and prepare still goes on; radius then works with
        // its fallback value.
        if (ensureModifier()) {
            modifier_->locator()->radiusForCount(kRadiusCount, &curvatureRadius_, kRadiusSamples);
            if (!runPass(&SweepSampler_Input_Complex0D_Curvature::curvaturePass, curvatureRadius_,
                         curvature_, checkCancel) &&
                curvature_.empty())
                return false;
        }
    }
    colorWeight_ = std::clamp(std::isnan(colorWeight) ? 0.0 : colorWeight, 0.0, 1.0);
    // Must come before the test below, so that a set without colours does not start the colour
    // pass.
    if (!hasColors()) colorWeight_ = 0.0;
    if (colorWeight_ > 0.0 && colorVariation_.empty()) {
        if (ensureModifier()) {
            modifier_->locator()->radiusForCount(kRadiusCount, &colorRadius_, kRadiusSamples);
            if (!runPass(&SweepSampler_Input_Complex0D_Curvature::colorPass, colorRadius_,
                         colorVariation_, checkCancel))
                return false;
        }
    }
    return true;
}

namespace {

// Worker w's run of the indices 1..n: [first, end).
void runOf(int w, int workers, int n, int& first, int& end) {
    // The share is rounded up and the ends are cut at n + 1: 10 points on 4 workers give [1,4),
    // [4,7), [7,10) and [10,11). With fewer points than workers the last ranges are empty. The
    // 64-bit arithmetic keeps per x (w + 1) from overflowing.
    const long long per = (static_cast<long long>(n) + workers - 1) / workers;
    first = static_cast<int>(std::min<long long>(n + 1, 1 + per * w));
    end = static_cast<int>(std::min<long long>(n + 1, 1 + per * (w + 1)));
}

}  // namespace

// Each worker writes only the entries of its own index range, so the shared array needs no lock.
void SweepSampler_Input_Complex0D_Curvature::curvaturePass(NaxThreadPoolWorker* worker) {
    const int w = worker->index();
    int first = 0;
    int end = 0;
    runOf(w, workers_, indexLimit(), first, end);
    LocatorSearch& search = (*searches_)[static_cast<size_t>(w)];
    std::vector<float>& values = *values_;
    const int step = std::max(1, (end - first) / 100);
    int handled = 0;
    // Starting from first - 1 makes first itself the earliest candidate; a negative answer means
    // no set bit is left.
    for (int i = visit_.nextSet(first - 1); i >= 0 && i < end; i = visit_.nextSet(i)) {
        float value = 0.0f;
        if (search.list->centre(i) > 4) {
            search.fitter->evaluate();
            double spread[3] = {0.0, 0.0, 0.0};
            search.fitter->spreadValues(spread);
            // Spreads of 1, 2 and 6 give 9 / 3 - 1 = 2, and three equal spreads give 0. The
            // flatter the neighbourhood, the larger the value and the closer the radius comes to
            // the full spacing.
            const float a = static_cast<float>(spread[0]);
            const float sum = static_cast<float>(spread[0] + spread[1] + spread[2]);
            // An exact plane (no spread across it) is the flat limit.
            value = a == 0.0f ? std::numeric_limits<float>::infinity() : sum / (3.0f * a) - 1.0f;
        }
        values[static_cast<size_t>(i)] = value;
        // Only visited points are counted, against the length of the whole range, so progress may
        // stop short of the total. Stopping early leaves the remaining entries at 0.
        if (++handled % step == 0 && !worker->reportProgress(handled, end - first)) return;
    }
}

// Stores twice the largest RGB distance between a point and its nearest neighbours; alpha plays no
// part. A point with too few neighbours gets 0, which leaves its radius unaffected by colour.
void SweepSampler_Input_Complex0D_Curvature::colorPass(NaxThreadPoolWorker* worker) {
    const int w = worker->index();
    int first = 0;
    int end = 0;
    runOf(w, workers_, indexLimit(), first, end);
    IComplex0D_Locator::Nbhd& list = *(*searches_)[static_cast<size_t>(w)].list;
    std::vector<float>& values = *values_;
    const int step = std::max(1, (end - first) / 100);
    int handled = 0;
    for (int i = visit_.nextSet(first - 1); i >= 0 && i < end; i = visit_.nextSet(i)) {
        float value = 0.0f;
        if (list.centre(i) >= 2) {
            const int count =
                list.keepNearest(kColorNeighbours, std::numeric_limits<double>::max(), nullptr);
            float own[4];
            color(own, i);
            float largest = 0.0f;
            for (int m = 1; m <= count; ++m) {
                float other[4];
                color(other, list.member(m));
                const float dr = own[0] - other[0];
                const float dg = own[1] - other[1];
                const float db = own[2] - other[2];
                largest = std::max(largest, std::sqrt(dr * dr + dg * dg + db * db));
            }
            // With colour weight 1, a distance of 0.25 halves the radius factor and 0.5 or more
            // brings it to 0.
            value = 2.0f * largest;
        }
        values[static_cast<size_t>(i)] = value;
        if (++handled % step == 0 && !worker->reportProgress(handled, end - first)) return;
    }
}
