#pragma once
// PointRandomSampler: thins a host point object by marking points deleted,
// keeping a chosen fraction of its candidates picked by a shuffle of fixed
// seed, so that the same candidates give the same kept points on every run
// and a smaller fraction keeps a prefix of what a larger one kept.
//
// attach records a snapshot of the bit vectors and scan lines in the
// object's history at once (so a host undo after finish brings back the
// points as they were) and keeps a copy of the deleted bits: points deleted
// before attach are never candidates and never revived. reset undoes the
// snapshot in the history; the sampler cannot apply again afterwards.
//
// Candidates: a subset given by setCandidates, else the object's selection;
// with neither (an empty selection) all points live at attach.
//
// Registered; made by the interface name "IPointRandomSampler".

#include <memory>
#include <vector>

#include "runtime/bit_vector.h"
#include "tools/ipoint_random_sampler.h"
#include "tools/point_candidates.h"

class INaxPoints;

class PointRandomSampler : public virtual IPointRandomSampler {
public:
    static constexpr const char kClassName[] = "PointRandomSampler";
    static constexpr int kSeed = 10000;

    PointRandomSampler();
    PointRandomSampler(const PointRandomSampler&) = delete;
    PointRandomSampler& operator=(const PointRandomSampler&) = delete;
    // Frees what the sampler made; leaves the point object alone.
    ~PointRandomSampler() override;

    // Answers "PointRandomSampler", "IPointRandomSampler", "INaxUnknown".
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool setCandidates(BitVector* subset, bool allPoints) override;
    // Seeds the module's generator with 10000 before the shuffle.
    bool attach(INaxUnknown* object) override;
    bool setSelectionObject(INaxUnknown* object) override;
    bool selectCandidates(bool on) override;
    // False when not attached, after reset, or while the shuffled order is
    // shorter than the candidate count (nothing changes then).
    bool apply(double fraction) override;
    void reset() override;
    // Once: a second finish does nothing.
    void finish() override;
    double keptFraction() override;

    // Takes the candidates (less the points deleted at attach) into the
    // working set and shuffles them with randomInRange(i, count).
    virtual void prepare();

    // The shuffled candidates and their count (for tests).
    const std::vector<int>& order() const { return order_; }
    int candidateCount() const { return candidateCount_; }
    const BitVector* working() const { return working_.get(); }

private:
    // The set apply marks kept points in: the candidates, else the
    // object's selection.
    BitVector* sampledSet();

    INaxPoints* points_ = nullptr;  // not owned
    PointCandidates candidates_;
    std::unique_ptr<BitVector> working_;
    std::unique_ptr<BitVector> initdelBV_;  // the deleted bits at attach
    std::vector<int> order_;
    int candidateCount_ = 0;
    int countAtAttach_ = 0;
    bool wasReset_ = false;  // the attach snapshot was undone
    bool finished_ = false;
};
