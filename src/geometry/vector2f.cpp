/*
 * Passes the two floats through a local array, so that one stream call handles both coordinates.
 */
#include "geometry/vector2f.h"

#include "data/io/bin_input.h"
#include "data/io/bin_output.h"

bool Vector2f::write(BinOutput& out) const {
    const float v[2] = {x, y};
    return out.writeFloats(v, 2);
}

bool Vector2f::read(BinInput& in) {
    float v[2] = {x, y};
    const bool ok = in.readFloats(v, 2);
    x = v[0];
    y = v[1];
    return ok;
}
