#pragma once
// The interfaces of a per-point attribute: one float per point (indices 1 to
// size), a point having a value when its float differs from the unset
// marker -FLT_MAX, and an optional selection that limits the bulk
// operations (fill, unsetAll, sum, allSet). INaxAttribute holds the value
// operations, INaxLargeDataFloatAttribute hands out the paged value array
// itself so that large attributes can be read and written block by block.
//
// Indices outside 1..size are not validated: a read beyond the value array
// yields 0, a write grows it.

#include "frame/nax_object.h"
#include "runtime/nax_mm_array.h"

class BitVector;
class LumWString;

class INaxAttribute : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxAttribute";

    // [0] A new attribute holding a copy; the caller takes it.
    virtual INaxAttribute* clone() const = 0;
    // [1] The number of points.
    virtual int size() const = 0;
    // [2] Room for indices up to n; new points unset. Answers true.
    virtual bool resize(int n) = 0;
    // [3] The value of point i (the unset marker when it has none).
    virtual float value(int i) const = 0;
    // [4] The float sum of the selected points that have a value, in index
    // order; their number goes to *countOut when it is not null.
    virtual float sum(int* countOut) const = 0;
    // [5] Point i takes v, selected or not.
    virtual void setValue(int i, float v) = 0;
    // [6] Every selected point takes v.
    virtual void fill(float v) = 0;
    // [7] Point i loses its value.
    virtual void unset(int i) = 0;
    // [8] Every selected point loses its value.
    virtual void unsetAll() = 0;
    // [9] Point i has a value.
    virtual bool isSet(int i) const = 0;
    // [10] Every selected point has a value (true for no points).
    virtual bool allSet() const = 0;
    // [11] True without a selection, else the selection's bit i.
    virtual bool isSelected(int i) const = 0;
    // [12] False when the value lies in one of the two unusable bands (the
    // filler's "no usable neighbour" value 3.4e+38 and the unset marker).
    virtual bool isUsable(int i) const = 0;
    // [13] The selection, null when every point is selected.
    virtual BitVector* selection() const = 0;
    // [14] Replaces the selection; the values stay.
    virtual void setSelection(BitVector* selection) = 0;
    // [15] Copies the text into the attribute's name.
    virtual void setName(const LumWString& name) = 0;
    // [16] The name, the shared empty string when none was set.
    virtual const LumWString& name() const = 0;
};

class INaxLargeDataFloatAttribute : public virtual INaxAttribute {
public:
    static constexpr const char kInterfaceName[] = "INaxLargeDataFloatAttribute";
    using FloatValues = NaxMM::Array<float, NaxMM::Splitter<float>>;

    // [0] The value array for writing (element i is point i).
    virtual FloatValues& values() = 0;
    // [1] The same for reading.
    virtual const FloatValues& values() const = 0;
};
