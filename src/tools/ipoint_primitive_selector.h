#pragma once
// IPointPrimitiveSelector: fits geometric primitives (planes, spheres,
// cylinders, cones) to selected points of a host point object with the
// primitive selector (Complex0D_PrimitiveSelector): begin makes sure the
// object has normals, keeps its selection and prepares the selector; the
// fits answer a primitive or narrow the selection to it; finish keeps the
// selection, cancel puts the kept one back. Made by the interface name
// "IPointPrimitiveSelector". Operations in slot order; the names in
// brackets are the ones the commands' descriptions use.
#include "frame/nax_object.h"

class BitVector;
class LumGeomPrimitive;

class IPointPrimitiveSelector : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPointPrimitiveSelector";

    // slot 0: Binds the point object with the refine flag handed to every
    // fit. False for null, a non-point object, or when bound already.
    virtual bool attach(INaxUnknown* points, bool refine) = 0;
    // slot 1 (prepare): Normals when the object has none, the selection
    // kept, the selector made and its component level chosen. True; false
    // when the user cancelled on the way (cancel then puts things back).
    virtual bool begin() = 0;
    // slot 2 (commit): Keeps the selection made; the selector and the kept
    // copy go; the object's change notices. True.
    virtual bool finish() = 0;
    // slot 3 (restore): Puts the kept selection back (the object's history
    // is left alone: nothing was recorded); the selector and the copy go;
    // the change notices. True.
    virtual bool cancel() = 0;
    // slot 4 (selectWith): The primitive fitted to the set (the caller owns
    // it); null before begin.
    virtual LumGeomPrimitive* fitSet(BitVector* set) = 0;
    // slot 5 (select): Fits to the object's selection, which (with the
    // refine flag) becomes the primitive's points. False before begin.
    virtual bool fitSelection() = 0;
};
