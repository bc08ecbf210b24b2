/*
 * Turns numbers into colours on a ramp from a stored tolerance map and colour count. The setters
 * in the header change only the map and the count; update copies them into low_, high_ and
 * colors_. colorMapper builds its mappers from those copies, so a new map or count has no effect
 * until update is called, and only on mappers made afterwards.
 */
#include "host/services/stand_in_spectrum.h"

#include <cmath>

#include "frame/query_context.h"

namespace {

class RampMapper : public INaxColorMapper {
public:
    RampMapper(double low, double high, int colors) : low_(low), high_(high), colors_(colors) {}
    void colorOf(double value, int, float* rgba) const override {
        if (std::isnan(value)) return noDataColor(rgba);
        // An empty range has no width to divide by, so it acts as a step: values above low_ get
        // the last colour, the others the first.
        double t = high_ > low_ ? (value - low_) / (high_ - low_) : (value > low_ ? 1.0 : 0.0);
        t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
        // With range 0..1 and 16 colours, 0.5 gives t * 15 = 7.5, which rounds to colour 8.
        StandInSpectrum::rampColor(static_cast<int>(std::lround(t * (colors_ - 1))), colors_, rgba);
    }
    void noDataColor(float* rgba) const override {
        rgba[0] = rgba[1] = rgba[2] = 0.5f;
        rgba[3] = 1.0f;
    }

private:
    double low_, high_;
    int colors_;
};

}  // namespace

StandInSpectrum::StandInSpectrum() : map_(0.0, 0.0, 0.0, 1.0) {}

bool StandInSpectrum::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<INaxSpectrumData*>(this),
                              INaxSpectrumData::kInterfaceName);
}

void StandInSpectrum::update(double, int) {
    low_ = map_.min();
    high_ = *map_.max();
    colors_ = count_;
}

void StandInSpectrum::rampColor(int k, int n, float* rgba) {
    const double t = n > 1 ? static_cast<double>(k) / (n - 1) : 0.0;
    if (t < 0.5) {
        rgba[0] = 0.0f;
        rgba[1] = static_cast<float>(2.0 * t);
        rgba[2] = static_cast<float>(1.0 - 2.0 * t);
    } else {
        rgba[0] = static_cast<float>(2.0 * t - 1.0);
        rgba[1] = static_cast<float>(2.0 - 2.0 * t);
        rgba[2] = 0.0f;
    }
    rgba[3] = 1.0f;
}

INaxColorMapper* StandInSpectrum::colorMapper() const {
    return new RampMapper(low_, high_, colors_);
}
