#pragma once
// The sweep sampler's outputs over a host point set (IComplex0D), made
// directly by the sweep tool.
//
// SweepSampler_Output_Complex0D: marks dropped points in the set's
// exclusion set (its mask) and unmarks kept ones. The sampler finds it by
// its class name and then works on the mask itself in threaded runs.
//
// SweepSampler_Output_Complex0D_Curvature: when the points carry colours it
// also keeps rings: every kept point heads a circular list of itself and
// the points dropped because of it; finish gives each kept point the mean
// colour of its ring (only runs that report points one by one, the
// one-thread runs, build rings).

#include <vector>

#include "modifiers/isweep_sampler_output.h"

class BitVector;
class IComplex0D;

class SweepSampler_Output_Complex0D : public virtual ISweepSampler_Output {
public:
    static constexpr const char kClassName[] = "SweepSampler_Output_Complex0D";

    ~SweepSampler_Output_Complex0D() override;

    // Answers "SweepSampler_Output_Complex0D", the subclass's class name and
    // "ISweepSampler_Output".
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    // Binds the set (not owned) and takes its exclusion set as the mask.
    // False for null or when bound already.
    virtual bool setOutput(IComplex0D* pointSet);
    BitVector* mask() const { return mask_; }

    void keepCurrent(ISweepSampler_Input* input) override;
    void dropCurrent(ISweepSampler_Input* input, int representative) override;
    void decide(ISweepSampler_Input* input, int i, bool kept, int representative) override;
    bool isDropped(int i) override;

protected:
    // A ring's links: i kept heads a ring of its own; i dropped joins the
    // ring of its representative.
    virtual void keep(int) {}
    virtual void drop(int, int) {}

    IComplex0D* set_ = nullptr;  // not owned
    BitVector* mask_ = nullptr;  // the set's exclusion set
};

class SweepSampler_Output_Complex0D_Curvature : public SweepSampler_Output_Complex0D {
public:
    static constexpr const char kClassName[] = "SweepSampler_Output_Complex0D_Curvature";
    const char* className() const override { return kClassName; }

    // As the base; with colours also the ring links (point count + 2
    // entries, all 0).
    bool setOutput(IComplex0D* pointSet) override;
    // Walks the rings from the last point down: each ring's members' mean
    // colour goes to its kept point (whose mask bit is clear); every link
    // becomes 0. Nothing without ring links or with averaging off.
    void finish() override;

    void setColorAveraging(bool on) { averaging_ = on; }
    const std::vector<int>& links() const { return links_; }

protected:
    void keep(int i) override;
    void drop(int i, int representative) override;

private:
    std::vector<int> links_;
    bool averaging_ = true;
};
