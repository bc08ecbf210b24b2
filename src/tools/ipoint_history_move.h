#pragma once
// IPointHistoryMove: an undo step for points that move: the positions (and
// normals) of a subset of a host point object, made by the interface name
// "IPointHistoryMove". Its undo step is its IHistoryItem part.

#include "frame/nax_object.h"

class BitVector;
class INaxPoints;

class IPointHistoryMove : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPointHistoryMove";

    // slot 0: Binds the step to the point object and saves the positions,
    // and the normals when the object has them, of the points of `subset`
    // (copied), or of every point that is not deleted when `subset` is null.
    // False, nothing changed, for a null object or a step already bound.
    virtual bool init(INaxPoints* points, const BitVector* subset) = 0;
};
