#pragma once
// IPointNormalOrienter: gives the normals of a host point object one
// consistent direction (Complex0D_NormalOrienter): attach fills in missing
// normals and rates every point, orientNormals grows the oriented region
// from the most trustworthy point and turns the result outward on a closed
// surface. Records no undo step. Made by the interface name
// "IPointNormalOrienter". Operations in slot order; the commands know some
// of them by other names (noted below).

#include "frame/nax_object.h"

class IPointNormalOrienter : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPointNormalOrienter";

    // slot 0: Binds the object answering "INaxPoints". An object without
    // normals gets a normal array (unoriented) through its point set; then
    // the orienter is built over the point set and prepared (normals shorter
    // than 0.5 are estimated from their neighbourhoods and written, every
    // point is rated). False for null, an object that is no point object, or
    // a tool already attached.
    virtual bool attach(INaxUnknown* object) = 0;
    // slot 1: Orients the live points' normals consistently and marks them
    // oriented, reporting progress into the object's progress. Nothing when
    // not attached. (Also called orient by the commands.)
    virtual void orientNormals() = 0;
};
