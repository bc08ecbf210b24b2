#pragma once
// Complex0D_NormalFixer: recomputes the normal of every working point of a
// host point set (optionally only those in a subset) from a neighbourhood
// grown until it is usable, on the module's thread pool. Registered as
// "Complex0D_NormalFixer"; made by the interface name
// "IComplex0D_NormalFixer", or built directly by the normal tools and the
// repairer.
//
// The neighbourhood. The start radius is the locator's radius for about k
// neighbours (k = 10, 20, 40, 80 for level 0 or below, 1, 2, 3 or above),
// estimated from 500 sample points. Around each point the radius grows by
// 1.5 until the neighbourhood is usable, at most seven queries (radii
// r 1.5^j, j = 0..6; a zero start radius is tried once). Usable: more than 6
// points; for line scans (the input's scan-line data) the point's own line
// must hold at least 6 other members, and the members at the point's own
// position along the line must not dominate: usable exactly when
// above + below >= 6 and (4 equal < above + below, or equal < above and
// equal < below), members of other lines not counted. A point whose group
// holds no other order number than its own can never have a usable
// neighbourhood: it is queried once, at the largest radius the growth
// would reach, which gives the same normal as the seven queries. So are
// the points on no line of a line scan (all in group 0 at order 0: the
// points a resampling adds between the lines), which a resampled scan holds
// by the million.
//
// The new normal: the unit normal of the plane fitted to the neighbourhood
// (INbhd::fitPlane), or with the neighbourhood-normal switch the
// neighbourhood service's own normal of the point (INbhd::normalOf). With
// keep-orientation it is reversed when the neighbourhood was usable and it
// points against the normal it replaces; a neighbourhood that never became
// usable still gives the normal of the largest one tried, as fitted. When
// the fit gives no finite unit normal, the old normal stays (keep-
// orientation) or the point gets the no-normal value (0, 0, 0).
//
// run refuses (false, nothing written) a point set without a normal array
// holding every point, so old normals are never read from a missing array.
//
// Threads: min(lumThreadCount, 16) workers, each over one run of the working
// selection split into runs of nearly equal size, each with its own
// neighbourhood and fitter, writing only its own points' normals. Every
// point's result depends only on the points and the start radius, so the
// normals are the same bit for bit at any thread count.

#include "modifiers/complex0d_modifier.h"
#include "modifiers/icomplex0d_normal_fixer.h"

#include <atomic>
#include <unordered_set>

class IPtList;
struct LocatorSearch;
class NaxThreadPoolWorker;

class Complex0D_NormalFixer : public Complex0D_Modifier, public virtual IComplex0D_NormalFixer {
public:
    static constexpr const char kClassName[] = "Complex0D_NormalFixer";
    static constexpr int kMaxThreads = 16;
    // Queries per point at most, and the growth factor between them.
    static constexpr int kMaxQueries = 7;

    Complex0D_NormalFixer() = default;
    ~Complex0D_NormalFixer() override;

    // Answers "Complex0D_NormalFixer", "IComplex0D_NormalFixer", then the
    // base's names.
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    // ---- IComplex0D_NormalFixer ---------------------------------------------

    bool setInput(INaxUnknown* object) override;
    // The base's writable form follows the same rule (a second input is
    // refused).
    bool setInput(IComplex0D* input) override;
    using Complex0D_Modifier::setInput;
    void setUseNbhdNormal(bool on) override;
    void setSubset(BitVector* subset) override;
    void setCheckCancel(bool on) override;
    bool run(int level, double angle, bool keepOrientation) override;

    // ---- own operations ---------------------------------------------------------

    // The neighbour count of a level: 10, 20, 40, 80.
    static int neighbourCount(int level);
    // Whether a neighbourhood centred on `point` is usable under the rule
    // above; `lines` null: more than 6 points.
    static bool isUsable(int point, const IPtList& list, const INaxScanLineArray* lines);

    double searchRadius() const { return searchRadius_; }
    int threadCount() const { return threadCount_; }
    double cosAngle() const { return cosAngle_; }
    // Neighbourhood queries of the last run, and how many points were
    // written with a neighbourhood that never became usable.
    long long lastQueryCount() const { return queries_.load(); }
    long long lastUnusableCount() const { return unusable_.load(); }

private:
    // One worker's run of points.
    void fixRun(NaxThreadPoolWorker* worker);
    // The line groups of points 1..n whose points all have one order
    // number (none without lines).
    void findSingleOrderGroups(const INaxScanLineArray* lines, int n);
    bool isSingleOrderGroup(int group) const;

    BitVector* subset_ = nullptr;
    double searchRadius_ = 0.0;
    int threadCount_ = 0;
    int runFirst_[kMaxThreads + 1] = {};
    int runOrdinal_[kMaxThreads + 1] = {};
    bool useNbhdNormal_ = false;
    bool keepOrientation_ = false;
    bool checkCancel_ = false;
    double cosAngle_ = 1.0;
    std::atomic<long long> queries_{0};
    std::atomic<long long> unusable_{0};
    LocatorSearch* searches_ = nullptr;  // one per worker while a run lasts
    std::unordered_set<int> singleOrderGroups_;
};
