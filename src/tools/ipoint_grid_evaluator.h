#pragma once
// IPointGridEvaluator: scores every point of a host scan with the grid
// evaluator and paints the scan's points grey by the score
// (PointGridEvaluator). Made by the interface name "IPointGridEvaluator".
// Operations in slot order.

#include "frame/nax_object.h"

class IPointGridEvaluator : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPointGridEvaluator";

    // slot 0: Binds the object's scan. False for null, an object that is no
    // scan or has no data, or a bound tool.
    virtual bool attach(INaxUnknown* object) = 0;
    // slot 1: The evaluation (IGrid_Evaluator::evaluate with boundary,
    // normal quality and levels) into a one-byte attribute over 0..1; every
    // point's colour := (x, x, x) for its score x. Nothing while unbound.
    virtual void evaluate(int boundary, int normalQuality, int levels) = 0;
};
