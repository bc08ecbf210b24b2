/*
 * Keeps a surface's colours and light values, compares and scales them, blends them into one
 * display colour, and writes them as text or as a chunk. The chunk form nests the four colours in
 * a fixed order before the three plain values, and read must follow the order of write. Neither
 * checks single steps; the state of the reader or writer at the end gives the result.
 */
#include "geometry/material.h"

#include <cmath>
#include <ostream>

#include "data/io/chunk_file_reader.h"
#include "data/io/chunk_file_writer.h"

namespace {

// 40 degrees in radians.
constexpr double kDisplayAngle = 0.6981317007977318;

}  // namespace

void Material::set(const LumColor& ambientColor, const LumColor& diffuseColor,
                   const LumColor& specularColor, const LumColor& emissionColor,
                   float transmissionValue, float shininessValue, int32_t faceValue) {
    ambient = ambientColor;
    diffuse = diffuseColor;
    specular = specularColor;
    emission = emissionColor;
    transmission = transmissionValue;
    shininess = shininessValue;
    face = faceValue;
}

// The comparison is exact, and a NaN transmission or shininess makes a material unequal even to
// itself.
bool Material::operator==(const Material& o) const {
    return ambient == o.ambient && diffuse == o.diffuse && specular == o.specular &&
           emission == o.emission && transmission == o.transmission && shininess == o.shininess &&
           face == o.face;
}

// Sets the four alphas and transmission to the same value; set takes them independently.
void Material::setTransparency(double x) {
    float a = static_cast<float>(x);
    ambient.alpha = diffuse.alpha = specular.alpha = emission.alpha = a;
    transmission = a;
}

// Transmission, shininess and face come through the copy unscaled.
Material Material::scaled(double f) const {
    Material r = *this;
    r.ambient = ambient.scaled(f);
    r.diffuse = diffuse.scaled(f);
    r.specular = specular.scaled(f);
    r.emission = emission.scaled(f);
    return r;
}

LumColor Material::displayColor() const {
    const double c = std::cos(kDisplayAngle);
    LumColor r(0, 0, 0, 1);
    // With diffuse 0.5, specular 0, ambient 0.2 and emission 0 a channel is 0.8 * (0.766 * 0.5 +
    // 0.2), about 0.466. Full diffuse and specular alone reach about 1.23, hence the clamp. The
    // loop leaves the fourth component at 1.
    for (int i = 0; i < 3; ++i)
        r[i] = lumClampUnit(
            0.8 * (c * (static_cast<double>(diffuse[i]) + specular[i]) + ambient[i] + emission[i]));
    return r;
}

std::ostream& operator<<(std::ostream& out, const Material& material) {
    out << "ambient:\t" << material.ambient << '\n';
    out << "diffuse:\t" << material.diffuse << '\n';
    out << "specular:\t" << material.specular << '\n';
    out << "emission:\t" << material.emission << '\n';
    out << "transmission:\t" << material.transmission << '\n';
    out << "shininess:\t" << material.shininess << '\n';
    switch (material.face) {
        case Material::kFront:
            out << "face:\t\tFront";
            break;
        case Material::kBack:
            out << "face:\t\tBack";
            break;
        case Material::kFrontAndBack:
            out << "face:\t\tFront and Back";
            break;
        // Other values print no face line. The known ones end without a newline, which is left to
        // the caller.
        default:
            break;
    }
    return out;
}

// ---- chunk form ----------------------------------------------------------------

bool Material::write(ChunkFileWriter& writer) const {
    writer.beginChunk(kChunkType, 0);
    ambient.writeChunk(writer);
    diffuse.writeChunk(writer);
    specular.writeChunk(writer);
    emission.writeChunk(writer);
    writer.writeFloat(transmission).writeFloat(shininess).writeInt(face);
    writer.endChunk();
    return writer.isGood();
}

bool Material::read(ChunkFileReader& reader) {
    // A wrong type only marks the reader bad; the reads below still run, and the isGood test
    // rejects the chunk.
    if (reader.beginChunk() && reader.chunkType() != kChunkType) reader.setBad();
    // Collects the values apart, so a failed read leaves this material unchanged.
    Material read;
    read.ambient.readChunk(reader);
    read.diffuse.readChunk(reader);
    read.specular.readChunk(reader);
    read.emission.readChunk(reader);
    int32_t faceValue = 0;
    reader.readFloat(read.transmission).readFloat(read.shininess).readInt(faceValue);
    read.face = faceValue;
    reader.endChunk();
    if (!reader.isGood()) return false;
    *this = read;
    return true;
}
