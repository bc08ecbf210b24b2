#pragma once
// DisplayAttributes: how the commands' feedback geometry is drawn by the
// host (point and line style, patterns, depth offsets, face and lighting
// switches). A plain value record handed to the host's draw-style nodes;
// the module builds, copies, compares and prints it. The surface colours
// travel separately as a Material.

#include <cstdint>
#include <iosfwd>

#include "geometry/lum_color.h"

class DisplayAttributes {
public:
    // Sets the given fields; frontfaces becomes true, anti alias 0xFF and
    // the rendering hint 0. (Other parts of the system call the shading
    // field the draw mode.)
    DisplayAttributes(unsigned int drawAsValue, int shadingValue, float pointSizeValue,
                      const LumColor& pointColorValue, float lineWidthValue,
                      const LumColor& lineColorValue, float triangleOffsetValue,
                      float triangleBiasValue, float edgeOffsetValue, float edgeBiasValue,
                      float vertexOffsetValue, float vertexBiasValue, bool backfacesValue,
                      bool litValue, uint16_t linePatternValue, int trianglePatternValue);
    DisplayAttributes(const DisplayAttributes& other) = default;
    DisplayAttributes& operator=(const DisplayAttributes& other) = default;

    // Every field exactly equal (floats compared exactly).
    bool operator==(const DisplayAttributes& other) const;
    bool operator!=(const DisplayAttributes& other) const { return !(*this == other); }

    int shading;
    float pointSize;
    float lineWidth;
    LumColor pointColor;
    LumColor lineColor;
    uint16_t linePattern;
    int trianglePattern;
    unsigned int drawAs;
    float triangleOffset;
    float triangleBias;
    float edgeOffset;
    float edgeBias;
    float vertexOffset;
    float vertexBias;
    bool backfaces;
    bool frontfaces = true;
    bool lit;
    uint8_t antiAlias = 0xFF;
    uint32_t renderingHint = 0;
};

// One line per field, "shading: 1" to "rendering hint: 0", each ended by a
// line end; bools as the stream prints them, the anti-alias byte as one
// character.
std::ostream& operator<<(std::ostream& out, const DisplayAttributes& attributes);
