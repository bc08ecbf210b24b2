#pragma once
// PointReloadSampler: the operation class over Complex0D_ReloadSampler for a
// host point object (IPointReloadSampler). sampleCount picks the
// resolution: r = 2 trunc(sqrt(2 m)) (at most 1023), halved while the
// occupied cells outnumber the target m, then scaled by sqrt(m / cells),
// and the points the sample leaves out become deleted; the set's sample
// ratio is scaled by the share kept, as every sampler scales it, so that a
// reload (IPointReloader) brings them back from the set's file. Registered
// as "PointReloadSampler".

#include <memory>

#include "tools/ipoint_reload_sampler.h"

class PointReloadSampler : public virtual IPointReloadSampler {
public:
    static constexpr const char kClassName[] = "PointReloadSampler";
    static constexpr int kMaxStartResolution = 1023;

    PointReloadSampler();
    PointReloadSampler(const PointReloadSampler&) = delete;
    PointReloadSampler& operator=(const PointReloadSampler&) = delete;
    ~PointReloadSampler() override;

    // Answers "PointReloadSampler", "IPointReloadSampler", "INaxUnknown".
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool attach(INaxPoints* points) override;
    void fitBox() override;
    int setResolution(int r) override;
    int markOccupiedCells() override;
    void sample(int count, BitVector* out) override;
    int isCellOccupied(const NaxVector& point) override;
    void sampleCount(int count) override;
    void invalidate() override;
    void getBoxAndResolution(ReloadBox& out) override;
    void setBoxAndResolution(const ReloadBox& box) override;

    const Complex0D_ReloadSampler* sampler() const { return sampler_.get(); }

private:
    INaxPoints* points_ = nullptr;  // not owned
    std::unique_ptr<Complex0D_ReloadSampler> sampler_;
};
