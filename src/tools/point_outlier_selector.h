#pragma once
// PointOutlierSelector: the operation class of the outlier and component
// selection (IPointOutlierSelector). Registered; made by the interface name
// "IPointOutlierSelector".

#include "frame/iptr.h"
#include "tools/ipoint_outlier_selector.h"
#include "tools/point_candidates.h"

class INaxPoints;
class IComplex0D_OutlierSelector;

class PointOutlierSelector : public virtual IPointOutlierSelector {
public:
    static constexpr const char kClassName[] = "PointOutlierSelector";

    PointOutlierSelector() = default;
    PointOutlierSelector(const PointOutlierSelector&) = delete;
    PointOutlierSelector& operator=(const PointOutlierSelector&) = delete;
    ~PointOutlierSelector() override;

    // Answers "PointOutlierSelector", "IPointOutlierSelector", "INaxUnknown".
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool setCandidates(BitVector* subset, bool allPoints) override;
    bool attach(INaxUnknown* object) override;
    int select() override;
    bool setThreshold(double threshold) override;
    int selectWith(int level) override;
    bool setLevel(double percent) override;
    bool setRegion(INaxUnknown* region) override;
    bool clearManual() override;
    bool finish() override;
    void cancel() override;

    IComplex0D_OutlierSelector* algorithm() const { return algorithm_.get(); }

private:
    // A new algorithm over the object's point set and the candidates it is
    // to work on (null when it cannot be made).
    BitVector* prepare();
    // Runs `step` on the algorithm and tells the object; false without one.
    template <class Step>
    bool change(Step step);

    INaxPoints* points_ = nullptr;  // not owned
    IPtr<IComplex0D_OutlierSelector> algorithm_;
    PointCandidates candidates_;
};
