#pragma once
// Material: the surface material handed to the host's two-sided material
// nodes. Field order and widths are read by the host, so they are fixed.

#include <cstdint>
#include <iosfwd>

#include "geometry/lum_color.h"

class ChunkFileReader;
class ChunkFileWriter;

class Material {
public:
    // Which faces the material applies to.
    enum Face : int32_t { kFront = 0, kBack = 1, kFrontAndBack = 2 };

    LumColor ambient{0, 0, 0, 0};
    LumColor diffuse{0, 0, 0, 0};
    LumColor specular{0, 0, 0, 0};
    LumColor emission{0, 0, 0, 0};
    float transmission = 0.0f;
    float shininess = 0.0f;
    int32_t face = kFront;

    // Every field zero.
    Material() = default;
    Material(const Material& other) = default;
    Material& operator=(const Material& other) = default;

    void set(const LumColor& ambientColor, const LumColor& diffuseColor,
             const LumColor& specularColor, const LumColor& emissionColor, float transmissionValue,
             float shininessValue, int32_t faceValue);

    // Exact comparison of all fields.
    bool operator==(const Material& o) const;
    bool operator!=(const Material& o) const { return !(*this == o); }

    // Sets the alpha of all four colours and the transmission to x (also
    // called setAlpha by the display records).
    void setTransparency(double x);
    // The four colours scaled (LumColor::scaled, alpha 1), the rest copied.
    Material scaled(double f) const;
    // One colour approximating the material lit at 40 degrees: per channel
    // 0.8 (cos 40deg (diffuse + specular) + ambient + emission), clamped to
    // [0, 1]; alpha 1.
    LumColor displayColor() const;

    // ---- chunk form ----
    // A chunk of type 0x10002, version 0: the four colours (ambient, diffuse,
    // specular, emission) as nested colour chunks, then transmission and
    // shininess as big-endian floats and face as a big-endian 32-bit int.
    static constexpr int kChunkType = 0x10002;
    // Answers the writer's isGood.
    bool write(ChunkFileWriter& writer) const;
    // Reads the next chunk; a chunk of another type makes the reader bad but
    // is read through. The material changes only when the reader is still
    // good; answers the reader's isGood.
    bool read(ChunkFileReader& reader);
};

// "ambient:\t r g b a\n" ... "shininess:\t<v>\n" then "face:\t\tFront",
// "face:\t\tBack" or "face:\t\tFront and Back" without an end of line.
std::ostream& operator<<(std::ostream& out, const Material& material);
