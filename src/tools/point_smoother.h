#pragma once
// PointSmoother: the operation class of noise reduction (IPointSmoother,
// whose header says what each operation does). It binds a smoother
// ("IComplex0D_Smoother") to the positions of a host point object and keeps
// the object's snapshot (bit vectors and positions) for undo; moves are
// always measured from the positions at attach.
//
// smoothObject's automatic mode measures the crease angle A (degrees) of the
// object before each of up to three passes and stops below 10, 5 and 10
// degrees in passes 1, 2 and 3; otherwise the pass smooths with kind 1
// (A < 70), 2 (A < 120) or 3, type 2 (A <= 12) or 1. smoothDiskObject
// decides the same way on its first chunk (thresholds 5, 10, 10) and keeps
// that schedule for every chunk.

#include <memory>

#include "data/points/real_p_array.h"
#include "frame/iptr.h"
#include "runtime/bit_vector.h"
#include "tools/ipoint_smoother.h"
#include "tools/point_history_state.h"

class IComplex0D;
class IComplex0D_Smoother;

class PointSmoother : public virtual IPointSmoother {
public:
    static constexpr const char kClassName[] = "PointSmoother";
    // Chunk length limit of smoothDiskObject (30 x 2^20 points).
    static constexpr unsigned kMaxChunk = 31457280u;

    PointSmoother() = default;
    PointSmoother(const PointSmoother&) = delete;
    PointSmoother& operator=(const PointSmoother&) = delete;
    ~PointSmoother() override;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool setCandidates(BitVector* candidates, bool allPoints) override;
    bool attach(INaxUnknown* object) override;
    void restorePositions() override;
    bool smooth(int type, int kind, double maxDistance, bool checkCancel, int serviceArg1,
                int serviceArg2, int serviceArg3) override;
    void keepPositions() override;
    void restoreSelection(bool clear) override;
    void selectMoved(double minMove, bool addUnfitted, bool clear) override;
    void deleteMoved(double minMove, bool addUnfitted, bool clear) override;
    void cancel() override;
    void finish() override;
    void selectNeighbours(int point, BitVector* out, int minCount) override;
    RealPArray* savedPositions() override;
    BitVector* workingSelection() override;
    void getDistanceInfo(INaxUnknown* target) override;
    bool deviation(int point, double* out) override;
    bool visitDeviations(IDistributionInfo* sink) override;
    void smoothObject(INaxPoints* points, int type, int kind, bool checkCancel, int serviceArg1,
                      int serviceArg2, int serviceArg3) override;
    void smoothDiskObject(INaxDiskObj* object, int type, int kind, unsigned memoryBudget) override;
    void releaseMemory() override;
    void releaseSearch() override;

    // The chunk length of smoothDiskObject for a budget (0: the budget is
    // too small for one point).
    static int chunkLength(unsigned memoryBudget, int recordSize, int pointCount);
    // The (kind, type) of an automatic pass for a crease angle in degrees.
    static void passFor(double degrees, int& kind, int& type);
    // The mean crease angle (degrees) of a point set over 10000 samples.
    static double creaseDegrees(IComplex0D* set, bool report);

private:
    void prepare();
    void notifySelection(int redrawKind);

    INaxPoints* points_ = nullptr;
    BitVector* candidates_ = nullptr;
    std::unique_ptr<BitVector> ownCandidates_;  // built when allPoints_
    bool allPoints_ = false;
    bool changed_ = false;
    IPtr<IComplex0D> complex_;
    IPtr<IComplex0D_Smoother> algorithm_;
    IPtr<PointHistoryState> history_;
    std::unique_ptr<RealPArray> source_;
};
