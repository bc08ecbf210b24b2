#pragma once
// NaxGridNormalQuality: how squarely each point's normal faces the scanner,
// a grid attribute over 0 to 1: value(i) = |n . d|^3 with n the point's
// normal and d its viewing direction (from the host grid utility). 1 where
// the scanner looks straight at the surface, falling off with the cube of
// the cosine.
//
// The normals come from the array given at construction or, without one,
// from the host grid normal calculator run on the scan in the chosen mode
// (0: compute, otherwise computeFromQuads) into a float point array made
// for the purpose.

#include <functional>

#include "data/grid/nax_grid_attribute.h"

class IRealPArray;

class NaxGridNormalQuality : public NaxGridAttribute {
public:
    NaxGridNormalQuality(IScan* scan, int mode);
    // Mode 0 with the given normals (not owned; may be null).
    NaxGridNormalQuality(IScan* scan, IRealPArray* normals);

    // Fills the attribute. False, with nothing changed, without a scan or
    // without the host services it needs ("INaxGridUtil", and
    // "IGrid_NormalCalculator" when no normals were given). `stop` (when
    // given) is asked after the normals are computed and every few ten
    // thousand points: once it answers true false is answered, the values
    // then partly filled.
    bool compute(const std::function<bool()>& stop = {});

private:
    IRealPArray* normals_ = nullptr;
    uint8_t mode_ = 0;
};
