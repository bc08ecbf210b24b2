#pragma once
// PointCurvatureSampler: the operation class over the curvature sampler
// (IPointCurvatureSampler). At attach it hands the point object's history a
// snapshot of the selection and the deleted points (mask 17) and lets the
// algorithm, made by "IComplex0D_CurvatureSampler", rank the candidates
// over the object's point set. Registered as "PointCurvatureSampler".

#include "frame/iptr.h"
#include "modifiers/icomplex0d_curvature_sampler.h"
#include "tools/ipoint_curvature_sampler.h"
#include "tools/point_candidates.h"

class INaxPoints;

class PointCurvatureSampler : public virtual IPointCurvatureSampler {
public:
    static constexpr const char kClassName[] = "PointCurvatureSampler";
    // The parts the attach snapshot holds: the selection and the deleted
    // points.
    static constexpr int kAttachMask = 17;

    PointCurvatureSampler();
    PointCurvatureSampler(const PointCurvatureSampler&) = delete;
    PointCurvatureSampler& operator=(const PointCurvatureSampler&) = delete;
    ~PointCurvatureSampler() override;

    // Answers "PointCurvatureSampler", "IPointCurvatureSampler",
    // "INaxUnknown".
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool setCandidates(BitVector* subset, bool allPoints) override;
    bool attach(INaxUnknown* object) override;
    double percentage() override;
    bool setPercentage(float percent) override;
    void reset() override;
    void finish() override;

    bool done() const { return done_; }

private:
    INaxPoints* points_ = nullptr;  // not owned
    PointCandidates candidates_;
    IPtr<IComplex0D_CurvatureSampler> algorithm_;
    bool done_ = false;
    int countAtAttach_ = 0;
};
