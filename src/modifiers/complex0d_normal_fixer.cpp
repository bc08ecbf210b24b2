#include "modifiers/complex0d_normal_fixer.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "data/grid/inax_scan_line_array.h"
#include "data/points/real_p_array.h"
#include "frame/iptr.h"
#include "frame/query_context.h"
#include "geometry/nax_vector.h"
#include "geometry/plane.h"
#include "host_api/icomplex0d.h"
#include "host_api/icomplex0d_locator.h"
#include "host_api/icomplex0d_locator_nbhd.h"
#include "host_api/inax_progress.h"
#include "host_api/inbhd.h"
#include "modifiers/locator_searches.h"
#include "modifiers/run_on_pool.h"
#include "modifiers/spatial_order.h"
#include "runtime/bit_vector.h"
#include "runtime/lum_thread_count.h"
#include "runtime/report_clock.h"

namespace {

// Sample points of the start-radius estimate.
constexpr int kStartRadiusSamples = 500;
// A worker reports after every 1024 points.
constexpr int kFixerReportMask = 1023;
// The neighbourhood grows until this multiple of the start radius.
constexpr double kMaxGrowth = 10.0;
constexpr double kGrowth = 1.5;
constexpr double kMinStep = 1e-9;

// A unit normal within rounding (the fit's and the service's answers are of
// unit length or zero).
bool isUnitNormal(const NaxVector& n) {
    const double length2 = n.x * n.x + n.y * n.y + n.z * n.z;
    return std::isfinite(length2) && std::fabs(length2 - 1.0) < 1e-6;
}

}  // namespace

Complex0D_NormalFixer::~Complex0D_NormalFixer() = default;

bool Complex0D_NormalFixer::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IComplex0D_NormalFixer*>(this),
                              IComplex0D_NormalFixer::kInterfaceName) ||
           Complex0D_Modifier::queryInterface(name, context, static_cast<Complex0D_Modifier*>(this),
                                              flag);
}

bool Complex0D_NormalFixer::setInput(INaxUnknown* object) {
    return bindInputObject(object);
}

bool Complex0D_NormalFixer::setInput(IComplex0D* input) {
    return setInput(static_cast<INaxUnknown*>(input));
}

void Complex0D_NormalFixer::setUseNbhdNormal(bool on) {
    if (input_) useNbhdNormal_ = on;
}

void Complex0D_NormalFixer::setSubset(BitVector* subset) {
    if (input_) subset_ = subset;
}

void Complex0D_NormalFixer::setCheckCancel(bool on) {
    if (input_) checkCancel_ = on;
}

int Complex0D_NormalFixer::neighbourCount(int level) {
    if (level <= 0) return 10;
    if (level == 1) return 20;
    if (level == 2) return 40;
    return 80;
}

bool Complex0D_NormalFixer::isUsable(int point, const IPtList& list,
                                     const INaxScanLineArray* lines) {
    const int count = list.count();
    if (!lines) return count > 6;
    const int line = lines->pointLine(point);
    const int position = lines->pointPosition(point);
    int equal = 0, above = 0, below = 0;
    for (int j = 1; j <= count; ++j) {
        const int m = list.member(j);
        if (lines->pointLine(m) != line) continue;
        const int o = lines->pointPosition(m);
        if (o == position) {
            ++equal;
        } else if (o > position) {
            ++above;
        } else {
            ++below;
        }
    }
    const int across = above + below;
    return across >= 6 && (4 * equal < across || (equal < above && equal < below));
}

void Complex0D_NormalFixer::findSingleOrderGroups(const INaxScanLineArray* lines, int n) {
    singleOrderGroups_.clear();
    if (!lines) return;
    // Per group: its first order number, and whether another one was met.
    struct Orders {
        int first;
        bool several;
    };
    std::unordered_map<int, Orders> groups;
    for (int i = 1; i <= n; ++i) {
        const int position = lines->pointPosition(i);
        const auto [at, added] = groups.try_emplace(lines->pointLine(i), Orders{position, false});
        if (!added && at->second.first != position) at->second.several = true;
    }
    for (const auto& [group, orders] : groups)
        if (!orders.several) singleOrderGroups_.insert(group);
}

bool Complex0D_NormalFixer::isSingleOrderGroup(int group) const {
    return singleOrderGroups_.count(group) != 0;
}

bool Complex0D_NormalFixer::run(int level, double angle, bool keepOrientation) {
    if (!input_) return false;
    const IComplex0D* reader = input_;
    inNormals_ = reader->normals();
    outNormals_ = inNormals_;
    inExclusion_ = reader->exclusion();
    outExclusion_ = reader->exclusion();
    const int n = inPoints_ ? inPoints_->size() : 0;
    // Old normals are read and new ones written only through an array that
    // holds every point.
    if (!inNormals_ || inNormals_->size() < n) return false;
    if (outExclusion_ && outExclusion_->lastIndex() < n) outExclusion_->resize(n + 1);
    cosAngle_ = std::cos(angle);
    queries_ = 0;
    unusable_ = 0;

    buildLocator();
    searchRadius_ = 0.0;
    if (locator_)
        locator_->radiusForCount(neighbourCount(level), &searchRadius_, kStartRadiusSamples);

    keepOrientation_ = keepOrientation;
    threadCount_ = std::min(lumThreadCount(), kMaxThreads);
    BitVector* working = workingSelection_.get();
    if (!working || !working->partition(threadCount_, runFirst_, runOrdinal_)) return true;
    inNormals_->pageIn();
    if (!locator_) return true;

    std::vector<LocatorSearch> searches =
        makeLocatorSearches(locator_.get(), searchRadius_, threadCount_);
    if (searches.empty()) return false;
    findSingleOrderGroups(auxiliary_, n);
    // The locator's build over millions of points reports nothing: a
    // Ctrl+C that came meanwhile ends the run here, before any normal is
    // written.
    if (checkCancel_) {
        SPtr<INaxProgress> progress;
        if (progress && progress->isCancelled()) return false;
    }
    searches_ = searches.data();
    const bool done =
        runOnPool(this, &Complex0D_NormalFixer::fixRun, threadCount_, checkCancel_, 0, 100);
    searches_ = nullptr;
    return done;
}

void Complex0D_NormalFixer::fixRun(NaxThreadPoolWorker* worker) {
    const int k = worker->index();
    const int first = runFirst_[k];
    const int total = runOrdinal_[k + 1] - runOrdinal_[k];
    if (first < 0 || total <= 0) return;
    // The run's points to fix, visited along a space-filling curve: each
    // point's result is its own, and neighbouring queries in a row are
    // several times faster than queries in storage order.
    const int n = inPoints_->size();
    std::vector<int> points;
    points.reserve(static_cast<size_t>(total));
    int passed = 0;
    workingSelection_->forEachMember(first, [&](int b) {
        if (b <= n && (!subset_ || subset_->isSet(b))) points.push_back(b);
        return ++passed < total;
    });
    sortSpatially(*inPoints_, points);

    IComplex0D_Locator::Nbhd& list = *searches_[k].list;
    INbhd& fitter = *searches_[k].fitter;
    const INaxScanLineArray* lines = auxiliary_;
    const double start = searchRadius_;
    const double largest = kMaxGrowth * start;
    const int count = static_cast<int>(points.size());
    long long queries = 0;
    long long unusable = 0;
    bool goOn = true;
    ReportClock clock;
    for (int j = 0; j < count; ++j) {
        const int b = points[static_cast<size_t>(j)];
        double old[3] = {0.0, 0.0, 0.0};
        if (keepOrientation_) inNormals_->getDoubles(b, old);
        double d = start;
        bool usable = false;
        if (lines && isSingleOrderGroup(lines->pointLine(b))) {
            // No member of the point's group lies above or below it at any
            // radius, so no neighbourhood of it is usable: the growth would
            // end at its largest radius, which alone gives the normal.
            // Queried once, at that radius.
            while (d < largest)
                d = std::max(d + kMinStep, kGrowth * d);
            list.setRadius(d);
            list.centre(b);
            ++queries;
        } else {
            for (;;) {
                list.setRadius(d);
                list.centre(b);
                ++queries;
                if (isUsable(b, list, lines)) {
                    usable = true;
                    break;
                }
                if (d >= largest) break;
                d = std::max(d + kMinStep, kGrowth * d);
            }
        }
        if (!usable) ++unusable;
        NaxVector normal;
        if (useNbhdNormal_) {
            normal = fitter.normalOf(b);
        } else {
            Plane plane;
            if (fitter.fitPlane(plane, 0)) normal = plane.normal();
        }
        if (isUnitNormal(normal)) {
            if (keepOrientation_ && usable &&
                normal.x * old[0] + normal.y * old[1] + normal.z * old[2] < 0.0)
                normal = normal.negated();
            outNormals_->setXYZ(b, normal.x, normal.y, normal.z);
        } else if (!keepOrientation_) {
            outNormals_->setXYZ(b, 0.0, 0.0, 0.0);
        }
        // Every 1024 points, and between them as time passes: a cancel is
        // seen within a fraction of a second also where points are slow.
        const bool report = ((j + 1) & kFixerReportMask) == 0 || clock.due();
        if (report && !worker->reportProgress(j + 1, count)) {
            goOn = false;
            break;
        }
    }
    queries_ += queries;
    unusable_ += unusable;
    if (goOn) worker->reportProgress(1.0);
}
