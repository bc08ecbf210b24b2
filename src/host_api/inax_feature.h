#pragma once
// INaxFeature: the part every host feature object (plane, line, point,
// target point, target line, coordinate system) answers, naming its class.
// The module builds datums from host features and creates host features
// from datums (geometry/lum_datum.h) by these classes' identifiers.

#include "frame/nax_id.h"
#include "frame/nax_object.h"

class INaxFeature : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxFeature";

    // slot 0: the identifier of the feature's host class.
    virtual NaxID classId() const = 0;
};
