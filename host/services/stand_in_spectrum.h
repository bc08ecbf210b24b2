#pragma once
// The stand-in host's colour spectrum (INaxSpectrumData): a tolerance map
// and a colour count make a ramp of that many colours from blue (the map's
// minimum) through green to red (its maximum); colour k of n is at
// t = k / (n - 1): (0, 2t, 1 - 2t) for t < 1/2, else (2t - 1, 2 - 2t, 0),
// alpha 1. A value maps to the colour nearest its place in the map's range
// (below the range the first colour, above it the last, a value that is not
// a number the no-data colour); the no-data colour is grey (0.5, 0.5, 0.5,
// 1). Until a map is set the range is 0..1; 16 colours by default.

#include "geometry/tolerance_map.h"
#include "host_api/inax_spectrum_data.h"

class StandInSpectrum : public virtual INaxSpectrumData, private INaxColorTable {
public:
    static constexpr const char kClassName[] = "StandInSpectrum";
    static constexpr int kDefaultColors = 16;

    StandInSpectrum();

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    void setToleranceMap(const ToleranceMap& map) override { map_ = map; }
    void setColorCount(int count) override { count_ = count < 2 ? 2 : count; }
    void update(double, int) override;
    INaxColorTable* colorTable() override { return this; }
    const ToleranceMap& toleranceMap() const override { return map_; }
    int colorCount() const override { return count_; }

    // The ramp's colour k of n.
    static void rampColor(int k, int n, float* rgba);

private:
    INaxColorMapper* colorMapper() const override;

    ToleranceMap map_;
    int count_ = kDefaultColors;
    // The ramp as last updated.
    double low_ = 0.0;
    double high_ = 1.0;
    int colors_ = kDefaultColors;
};
