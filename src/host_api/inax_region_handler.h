#pragma once
// INaxRegionHandler: the host's handler of regions of a point object (its
// points, normals and mask, for region picking and fitting), as the
// operation classes hand it out. Made through IPointRegionHandler; its
// operations come with the algorithms that call them.

#include "frame/nax_object.h"

class INaxRegionHandler : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxRegionHandler";
};
