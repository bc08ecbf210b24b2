#pragma once
// INaxGeneralPointSelection: a host selection region (a painted area, a box
// of space, ...), asked for by name from the region object a caller is
// handed. It says which positions it covers and how it edits a selection.

#include "frame/nax_object.h"

class INaxGeneralPointSelection : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxGeneralPointSelection";

    // How the region edits a selection: kAdd adds the points it covers,
    // kRemove removes them. Each caller reads other values as it documents.
    static constexpr int kAdd = 2;
    static constexpr int kRemove = 3;

    // slot 0: The region's mode (see above).
    virtual int mode() const = 0;
    // slot 1: Whether the region covers the position (model units).
    virtual bool contains(double x, double y, double z) const = 0;
};
