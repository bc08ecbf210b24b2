#pragma once
// PointCreaseCalculator and PointNoiseCalculator: the two measures of a
// host point object that drive smoothing (IPointCreaseCalculator,
// IPointNoiseCalculator). Each builds its calculator afresh for every call;
// neither records history nor changes the object.

#include "tools/ipoint_crease_calculator.h"
#include "tools/ipoint_noise_calculator.h"

class PointCreaseCalculator : public virtual IPointCreaseCalculator {
public:
    static constexpr const char kClassName[] = "PointCreaseCalculator";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool attach(INaxPoints* points) override;
    double creaseAngle(int sampleCount, BitVector* subset) override;

private:
    INaxPoints* points_ = nullptr;  // not owned
};

class PointNoiseCalculator : public virtual IPointNoiseCalculator {
public:
    static constexpr const char kClassName[] = "PointNoiseCalculator";

    PointNoiseCalculator() = default;
    explicit PointNoiseCalculator(INaxPoints* points) : points_(points) {}

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool attach(INaxPoints* points) override;
    double noiseLevel(int sampleCount) override;

private:
    INaxPoints* points_ = nullptr;  // not owned
};
