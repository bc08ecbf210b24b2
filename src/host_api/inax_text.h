#pragma once
// A text node of the host's scene ("INaxText"): a label drawn at an anchor
// point. The module makes it through the node factory and sets it once.

#include "frame/lum_wstring.h"
#include "frame/nax_object.h"
#include "geometry/nax_vector.h"

class INaxText : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxText";

    // [0] The text shown.
    virtual const LumWString& text() const = 0;
    // [1] Sets the text, the anchor point in the scene, a mode word, an
    // offset (x, y) from the anchor, an angle and an alignment code. The
    // module passes mode 0 and angle 0.
    virtual void set(const LumWString& text, const NaxVector& anchor, int mode, double x, double y,
                     double angle, int alignment) = 0;
};
