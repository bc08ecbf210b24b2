#pragma once
// PointUniformSampler: thins a host point object to about one point per
// cell of a cubic grid of a given spacing (IComplex0D_UniformSampler, made
// by name). The sampler keeps its undo step (PointUniformSampleHistory)
// until finish and restores from it before every sample, so each sample
// starts from the state at attach, and after a failed or cancelled run and
// at reset. What it restores: the selected and deleted bits, the colours
// (the algorithm gives each kept point the mean colour of its cell) and its
// candidate set (the algorithm takes removed points out of it).
//
// Candidates: a subset given by setCandidates, else the object's
// selection, less the deleted points; with neither (an empty selection) all
// points that are not deleted.
//
// Registered; made by the interface name "IPointUniformSampler".

#include <memory>

#include "frame/iptr.h"
#include "runtime/bit_vector.h"
#include "tools/ipoint_uniform_sampler.h"
#include "tools/point_candidates.h"

class IComplex0D_UniformSampler;
class INaxPoints;
class PointUniformSampleHistory;

class PointUniformSampler : public virtual IPointUniformSampler {
public:
    static constexpr const char kClassName[] = "PointUniformSampler";

    PointUniformSampler() = default;
    PointUniformSampler(const PointUniformSampler&) = delete;
    PointUniformSampler& operator=(const PointUniformSampler&) = delete;
    // Releases the algorithm and an undo step not handed over; leaves the
    // point object alone.
    ~PointUniformSampler() override;

    // Answers "PointUniformSampler", "IPointUniformSampler", "INaxUnknown".
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool setCandidates(BitVector* subset, bool allPoints) override;
    bool attach(INaxUnknown* object) override;
    // Before the run the object's progress settings are copied into the
    // algorithm, so a cancel on the object stops it.
    bool sample(double spacing) override;
    void reset() override;
    // Once: a second finish does nothing.
    void finish() override;

    // 1 after a successful sample, 0 after attach, reset and finish.
    int done() const { return done_; }
    PointUniformSampleHistory* history() const { return history_.get(); }
    IComplex0D_UniformSampler* algorithm() const { return algorithm_.get(); }

private:
    // The state at attach back: the undo step's bits and colours, and the
    // candidates the algorithm works on.
    void restoreAttachState();

    INaxPoints* points_ = nullptr;  // not owned
    PointCandidates candidates_;
    IPtr<IComplex0D_UniformSampler> algorithm_;
    IPtr<PointUniformSampleHistory> history_;
    int done_ = 0;
    int countAtAttach_ = 0;
    BitVector* sampled_ = nullptr;  // the candidates given to the algorithm
    BitVector sampledAtAttach_;     // their members at attach
    bool finished_ = false;
};
