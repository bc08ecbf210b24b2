#pragma once
// Point records that carry a colour, used by the colour-carrying operations
// of the point arrays. w is written only by the grey getters (the grey value
// of the colour) and read by nothing.

struct ColoredFloatPoint {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;
    float r = 0.0f, g = 0.0f, b = 0.0f;
};

struct ColoredDoublePoint {
    double x = 0.0, y = 0.0, z = 0.0, w = 0.0;
    double r = 0.0, g = 0.0, b = 0.0;
};
