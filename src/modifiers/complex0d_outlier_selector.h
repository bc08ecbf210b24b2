#pragma once
// Complex0D_OutlierSelector: finds stray points of a host point set
// (IComplex0D_OutlierSelector, whose header gives the calling order).
// Registered as "Complex0D_OutlierSelector".
//
// By score. Every point of the domain (the working points, or in subset
// mode the working points and their neighbours) gets its plane distance:
// the squared distance to the principal-component plane of its at most 100
// nearest neighbours within the search radius (the locator's radius for
// about 120 neighbours); 1e9 when that radius holds 5 points or fewer. The
// distance threshold is 1.5 times the mean plane distance of the working
// points (those below 1e9). A working point whose distance exceeds it is
// compared with its neighbours: score = sqrt(d) / sqrt(mean of the others'
// distances below 1e9), listed when above sqrt(3) and capped at 14.9; a
// point without neighbours (1e9) or whose neighbours give no positive sum
// scores 14.9. selectByScore selects the listed points scoring above the
// threshold, then examines the ring of their unselected neighbours once
// more with the selected points left out (their plane distances recomputed
// without them); the ring's own neighbours are not examined.
//
// A neighbourhood of more than 5 points whose plane cannot be fitted (its
// points coincide or lie on one line) gives the point distance 0: it lies on
// every plane through them.
//
// Subset mode: a candidate set with members, but fewer than the working
// points, narrows the working points to its live members.
//
// By size: the working points split into components of octree cells
// (OctreeComponents); the result holds the picked components and every
// component of at most trunc((working points + 0.5) x percent / 100)
// points.
//
// The plane distances stay until the next computeScores, so that every
// selectByScore compares ring points with their neighbours' distances.
//
// Threads: the plane distances, the scores and the ring's distances and
// scores are computed on the thread pool (min(lumThreadCount, 16) threads),
// each worker over its own share of the points with its own neighbourhood
// and fitter, writing only its own points' entries; lists are merged in
// point order, so the outlier list and every selection are the same at any
// thread count. A cancel during the locator's build, the plane distances or
// the scoring makes computeScores answer -1, one during the octree's build
// or the component search makes findComponents answer -1 (no components),
// and one seen between the ring's two passes leaves the ring out.

#include <memory>
#include <vector>

#include "modifiers/complex0d_modifier.h"
#include "modifiers/icomplex0d_outlier_selector.h"
#include "runtime/nax_mm_array.h"

class NaxThreadPoolWorker;
class OctreeComponents;
struct LocatorSearch;

class Complex0D_OutlierSelector : public Complex0D_Modifier,
                                  public virtual IComplex0D_OutlierSelector {
public:
    static constexpr const char kClassName[] = "Complex0D_OutlierSelector";
    static constexpr int kMaxThreads = 16;
    // The value of a point without a usable neighbourhood.
    static constexpr float kNoDistance = 1e9f;
    // The score of such a point, the largest score.
    static constexpr float kTopScore = 14.9f;
    // Neighbours the search radius is chosen for, and the most a plane fits.
    static constexpr int kRadiusCount = 120;
    static constexpr int kFitPoints = 100;

    struct OutlierRecord {
        int point;
        float score;
    };

    Complex0D_OutlierSelector();
    ~Complex0D_OutlierSelector() override;

    // Answers "Complex0D_OutlierSelector", "IComplex0D_OutlierSelector",
    // then the base's names.
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    // ---- IComplex0D_OutlierSelector ----------------------------------------

    bool setInput(INaxUnknown* object) override;
    // The base's writable form follows the same rule.
    bool setInput(IComplex0D* input) override;
    using Complex0D_Modifier::setInput;
    int computeScores(BitVector* candidates) override;
    void selectByScore(double threshold) override;
    int findComponents(BitVector* candidates, int level) override;
    void setComponentPercent(double percent) override;
    void pickComponents(INaxUnknown* region) override;
    void clearPicked() override;
    void restoreSelection() override;

    // ---- own operations --------------------------------------------------------

    // The listed points and their scores, in point order.
    const std::vector<OutlierRecord>& outliers() const { return outliers_; }
    double distThreshold() const { return distThreshold_; }
    double searchRadius() const { return searchRadius_; }
    int componentCount() const { return componentCount_; }
    // Component numbers (1-based) by size, smallest first (equal sizes in
    // component order).
    const std::vector<int>& componentOrder() const { return componentOrder_; }
    // The plane distance of a point from the last computeScores (0 outside).
    float planeDistance(int point) const { return planeDist_.get(point); }
    // The score of a point with plane distance d whose neighbours' values
    // (1e9 for none) sum, without d itself, over `others` values below 1e9
    // to `sum`; 0 when the point is not listed (score sqrt(3) or less).
    static float scoreOf(float d, double sum, int others);

private:
    // A pool run over a list of points: each worker takes its share.
    struct Share {
        std::vector<int> points;
        std::vector<OutlierRecord> records;
        std::vector<int> added;
    };

    // Splits `points` into the shares of the pool's workers.
    void shareOut(const std::vector<int>& points);
    // Runs `method` once per share; false when cancelled.
    bool runShares(void (Complex0D_OutlierSelector::*method)(NaxThreadPoolWorker*),
                   bool checkCancel);
    // The plane distances of one worker's share (into planeDist_).
    void planeDistancePass(NaxThreadPoolWorker* worker);
    // Lists one worker's share of the working points.
    void scorePass(NaxThreadPoolWorker* worker);
    // The ring's distances without the selected points, and its additions.
    void ringDistancePass(NaxThreadPoolWorker* worker);
    void ringScorePass(NaxThreadPoolWorker* worker);

    // The squared distance of point a to the plane of the current list's
    // nearest entries; kNoDistance for 5 entries or fewer.
    float distanceToPlane(LocatorSearch& search, int a, int count) const;
    // Scores the working points into outliers_; -1 when cancelled, 1 when
    // done.
    int scorePoints();
    // One ring of the selection examined again; false when the result is
    // empty.
    bool refineRing(double threshold);
    // Result := picked_ and every small component.
    void applyComponentPercent();
    // Drops the searches, shares and components of earlier runs.
    void resetRuns();

    std::unique_ptr<BitVector> candidates_;
    NaxMM::Array<float> planeDist_;
    NaxMM::Array<float> ringDist_;
    std::unique_ptr<OctreeComponents> components_;
    int componentCount_ = 0;
    std::vector<int> componentOrder_;
    std::unique_ptr<BitVector> picked_;
    double componentPercent_ = 0.0;
    double distThreshold_ = 0.0;
    double searchRadius_ = 0.0;
    int threadCount_ = 1;
    std::vector<OutlierRecord> outliers_;

    // While a pool run lasts.
    std::vector<LocatorSearch>* searches_ = nullptr;
    std::vector<Share> shares_;
    const BitVector* ring_ = nullptr;
    double threshold_ = 0.0;
};
