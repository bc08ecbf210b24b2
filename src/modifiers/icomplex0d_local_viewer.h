#pragma once
// IComplex0D_LocalViewer: looks at the neighbourhood of one point at a time:
// after a preparation pass that estimates a normal for every working point,
// it fits a local frame (three axes and an origin) at a chosen point,
// answers a value of the fit there and selects the neighbourhood it used.
// Made by the interface name "IComplex0D_LocalViewer". Operations in slot
// order; each does nothing (or answers its failure value) without an input.

#include "frame/nax_object.h"

class BitVector;
class NaxVector;

class IComplex0D_LocalViewer : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IComplex0D_LocalViewer";

    // slot 0: The point set (an object answering "IComplex0D"). False when
    // an input is held already, for null or for an object that is no point
    // set.
    virtual bool setInput(INaxUnknown* object) = 0;
    // slot 1: Prepares at scale 0, 1 or 2 (any other scale counts as 2) with
    // the selection that the later steps write their neighbourhood into
    // (a copy is kept for restoreSelection). False when cancelled.
    virtual bool prepare(BitVector* selection, int scale) = 0;
    // slot 2: The two-level fit at the point (see the class); its value, 0
    // without input, -1 when not prepared.
    virtual double evaluate(int point) = 0;
    // slot 3: The one-level fit at the point; false when not prepared or
    // with 5 or fewer neighbours.
    virtual bool fitAt(int point) = 0;
    // slot 4: The selection handed to prepare gets back its contents of
    // then.
    virtual void restoreSelection() = 0;
    // slot 5: A setting of the caller's, kept and not read.
    virtual void setSetting(int value) = 0;
    // slot 6: The three axes of the last fit ((1, 0, 0), (0, 1, 0),
    // (0, 0, 1) without one).
    virtual void frame(NaxVector& x, NaxVector& y, NaxVector& z) = 0;
    // slot 7: The origin of the last fit ((0, 0, 0) without one).
    virtual void origin(NaxVector& origin) = 0;
};
