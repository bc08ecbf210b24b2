#pragma once
// INaxSpectrumData: the host's colour spectrum for values such as
// distances: a tolerance map (geometry/tolerance_map.h) and a number of
// colours make a ramp; its colour table hands out colour mappers that map a
// value onto the ramp. Below the map's range a value gets the first colour,
// above it the last; a point without a value gets the no-data colour (a
// fixed grey).
//
// Operations in slot order.

#include "frame/nax_object.h"

class ToleranceMap;

// A value-to-colour mapping taken from the spectrum as it stood; the caller
// owns it and deletes it.
class INaxColorMapper {
public:
    virtual ~INaxColorMapper() = default;
    // The colour (red, green, blue, alpha in 0..1) of a value; `flag` is
    // reserved (pass 0).
    virtual void colorOf(double value, int flag, float* rgba) const = 0;
    // The colour of a point without a value.
    virtual void noDataColor(float* rgba) const = 0;
};

class INaxColorTable {
public:
    virtual ~INaxColorTable() = default;
    // A new mapper of the spectrum's current ramp.
    virtual INaxColorMapper* colorMapper() const = 0;
};

class INaxSpectrumData : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxSpectrumData";

    // slot 0: The value range of the ramp.
    virtual void setToleranceMap(const ToleranceMap& map) = 0;
    // slot 1: The number of colours of the ramp (at least 2).
    virtual void setColorCount(int count) = 0;
    // slot 2: Rebuilds the ramp from the map and the count; the arguments
    // are reserved (pass 0.0, 0).
    virtual void update(double reserved, int flag) = 0;
    // slot 3: The colour table of the current ramp (owned by the spectrum).
    virtual INaxColorTable* colorTable() = 0;
    // slot 4: The tolerance map and colour count held.
    virtual const ToleranceMap& toleranceMap() const = 0;
    virtual int colorCount() const = 0;
};
