#pragma once
// INurbUtils: the host's surface-patch service. It fits a smooth patch
// (ITQNurbSurface) to points that carry parameters (u, v) in [0, 1]^2: the
// point-cloud hole filler fits the points around a hole over their plane
// coordinates, the grid hole filler the cells around a hole over their rows
// and columns. Looked up by name; one service serves every caller.
//
// Operations in slot order.

#include "frame/nax_object.h"

class ITQNurbSurface;
class NaxVector;

class INurbUtils : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INurbUtils";

    // slot 0: A patch through `count` points (points[0 .. count - 1]) with
    // parameters u[k], v[k]: `uCount` x `vCount` control points of degrees
    // `uDegree` and `vDegree`. `tolerance` and the three `weights` steer
    // how closely the patch follows the points and how smooth it is over
    // places without points; `uOrder` and `vOrder` are the point indices
    // sorted by u and by v (either may be null). The host's own header says
    // what each means to its fit. The answer has count 0 (the caller adds
    // the reference that keeps it); null when no patch can be fitted.
    virtual ITQNurbSurface* fitSurface(const NaxVector* points, int count, const double* u,
                                       const double* v, int uCount, int uDegree, int vCount,
                                       int vDegree, double tolerance, const double* weights,
                                       const int* uOrder, const int* vOrder) = 0;
};
