#pragma once
// The host's point colour store, looked up as "INaxPointExtraInfo"; each
// look-up gives a new, empty store with reference count 0, which the point
// array that asked keeps with one reference.
//
// Entries are indexed like the points they colour: the per-point operations
// take point indices 1..n, while whole-store transfers (the colour block of
// the point arrays' stream form, scaling) run over entries 0..count() - 1,
// so entry 0 is a spare that travels with the others. A store made to hold
// m colours (resize, setCount) therefore has count() = m + 1 entries.
//
// Only the operations the module calls are declared, in the order of the
// host's table; other host operations lie between them.

#include "frame/nax_object.h"
#include "runtime/nax_mm_int_array.h"

class BitVector;

class INaxPointExtraInfo : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxPointExtraInfo";

    // A new store with the same contents, reference count 0.
    virtual INaxPointExtraInfo* clone() const = 0;
    // Colours are present.
    virtual bool isInUse() const = 0;
    // Holds colours for points 1..m afterwards (new ones white), in use.
    virtual void resize(int m) = 0;
    // Drops every colour; the store is no longer in use.
    virtual void clearColors() = 0;
    // The colour of point `index`; setting beyond the colours held grows
    // the store to hold it, reading beyond them gives white.
    virtual void setColorDoubles(int index, const double* rgb) = 0;
    virtual void setColorFloats(int index, const float* rgb) = 0;
    virtual void getColorDoubles(int index, double* rgb) const = 0;
    virtual void getColorFloats(int index, float* rgb) const = 0;
    // The colour as one packed 32-bit value (the store's format).
    virtual int packedColor(int index) const = 0;
    // Number of entries held (0 when not in use).
    virtual int count() const = 0;
    // The colours of points 1..m agree.
    virtual bool equals(const INaxPointExtraInfo* other, int m) const = 0;
    virtual void copyColor(int dst, int src) = 0;
    // Holds colours for points 1..m, the first ones kept.
    virtual void setCount(int m) = 0;
    // Holds nothing and may be released.
    virtual bool isEmpty() const = 0;
    // Reorders like the points of a typed array: colour d becomes the colour
    // that was at order[d], d = 1..m.
    virtual void permute(const NaxMM::IntArray& order, int m) = 0;
    // Keeps the colours whose bit is set, in order, at 1, 2, ...
    virtual void keep(const BitVector& mask) = 0;
    // Exchanges contents with another store of the same class.
    virtual void swapContents(INaxPointExtraInfo* other) = 0;
    // Becomes a copy of the other store.
    virtual void assign(const INaxPointExtraInfo* other) = 0;
    // Colour x becomes the colour that was at order[x], x = first..last.
    virtual void permuteRange(const NaxMM::IntArray& order, int first, int last) = 0;
    virtual void pageIn() = 0;
    virtual void pageOut() = 0;
    virtual bool isResident() const = 0;
    // The packed colours, entry 0 first; writing into it sets the colours.
    virtual NaxMM::IntArray& packedColors() = 0;
};
