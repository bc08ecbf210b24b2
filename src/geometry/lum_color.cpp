/*
 * Does colour arithmetic, converts between RGB and hue, saturation and lightness, and stores
 * colours in binary and chunk form. LumHSLColor holds both descriptions of one colour: each setter
 * writes one side and then calls toHSL or fromHSL to bring the other into step. contrasted relies
 * on this, loading RGB, changing the lightness and reading RGB back. The stored form of an HSL
 * record carries RGB alone, and reading it goes through setRGB to rebuild the rest.
 */
#include "geometry/lum_color.h"

#include <cmath>
#include <ostream>

#include "data/io/bin_input.h"
#include "data/io/bin_output.h"
#include "data/io/chunk_file_reader.h"
#include "data/io/chunk_file_writer.h"
#include "frame/host_hook.h"

namespace {

// The float fractions of the colour circle used by the conversions.
constexpr float kOneSixth = 0.16666667f;
constexpr float kOneThird = 0.33333334f;
constexpr float kTwoThirds = 0.6666667f;

// Kept when in [0, 1], otherwise (NaN included) 1.
float validUnit(double v) {
    // A negative value also becomes 1, unlike in lumClampUnit: -0.2 gives 1 here and 0 there.
    return (v >= 0 && v <= 1) ? static_cast<float>(v) : 1.0f;
}

// One channel as a function of its place t on the colour circle: it climbs from p to q over the
// first sixth, stays at q up to one half, falls back to p by two thirds and stays there. A single
// wrap is enough because callers shift a hue in [0, 1] by at most a third.
float hueToChannel(float p, float q, float t) {
    if (t >= 1) {
        t -= 1;
    } else if (t < 0) {
        t += 1;
    }
    if (t < kOneSixth) return p + (q - p) * 6 * t;
    if (t < 0.5f) return q;
    if (t < kTwoThirds) return p + (q - p) * 6 * (kTwoThirds - t);
    return p;
}

}  // namespace

float lumClampUnit(double v) {
    if (v < 0) return 0.0f;
    if (v < 1) return static_cast<float>(v);
    return 1.0f;
}

LumColor& LumColor::set(float r, float g, float b, float a) {
    red = r;
    green = g;
    blue = b;
    alpha = a;
    return *this;
}

LumColor LumColor::operator+(const LumColor& o) const {
    return {red + o.red, green + o.green, blue + o.blue, alpha + o.alpha};
}

bool LumColor::operator==(const LumColor& o) const {
    return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha;
}

LumColor LumColor::scaled(double f) const {
    return {lumClampUnit(red * f), lumClampUnit(green * f), lumClampUnit(blue * f), 1.0f};
}

double LumColor::luminance() const {
    return 0.3 * red + 0.59 * green + 0.11 * blue;
}

LumColor LumColor::contrastColor() const {
    // The plain sum decides, not luminance: (0.3, 0.3, 0.3) sums to 0.9 and gets white, while pure
    // red sums to 1 and gets black.
    if (red + green + blue < 1) return {1, 1, 1, 1};
    return {0, 0, 0, 1};
}

LumColor& LumColor::validated(const LumColor& source, LumColor& target) {
    return validated(source.red, source.green, source.blue, source.alpha, target);
}

LumColor& LumColor::validated(double r, double g, double b, double a, LumColor& target) {
    return target.set(validUnit(r), validUnit(g), validUnit(b), validUnit(a));
}

// Equal exponents leave a channel unchanged up to rounding; from 2 and to 1 turn 0.5 into 0.25.
// Channels are not clamped, and a negative one with a fractional exponent becomes NaN.
LumColor LumColor::remapGamma(double from, double to) const {
    if (!(from > 0.0)) naxAssert("from > 0.0", "lumcolor", 86);
    if (!(to > 0.0)) naxAssert("to > 0.0", "lumcolor", 87);
    auto remap = [&](float v) {
        return static_cast<float>(std::pow(std::pow(static_cast<double>(v), from), 1.0 / to));
    };
    return {remap(red), remap(green), remap(blue), alpha};
}

LumColor LumColor::contrasted(double value) const {
    if (!(value > 0.0)) naxAssert("value > 0.0", "lumcolor", 102);
    LumHSLColor hsl;
    hsl.setRGB(red, green, blue);
    double l = hsl.lightness();
    double e = 1.0 / value;
    // The two branches mirror each other about 0.5 and keep the base of pow non-negative.
    // Lightness 0.75 with value 2 gives 0.5 + 0.5 * sqrt(0.5), about 0.854; 0, 0.5 and 1 stay
    // where they are.
    double lightness =
        l > 0.5 ? 0.5 + 0.5 * std::pow(2 * l - 1, e) : 0.5 - 0.5 * std::pow(1 - 2 * l, e);
    hsl.setLightness(lightness);
    return {hsl.red(), hsl.green(), hsl.blue(), alpha};
}

void LumColor::toHSL(LumHSLColor& c) {
    float r = c.red_, g = c.green_, b = c.blue_;
    float lo = r < g ? r : g;
    if (b < lo) lo = b;
    float hi = r > g ? r : g;
    if (b > hi) hi = b;
    c.lightness_ = (lo + hi) / 2;
    // A grey has no hue and a range of 0, so it must leave before the divisions below. It gets the
    // same hue as a default LumHSLColor.
    if (lo == hi) {
        c.saturation_ = 0.0f;
        c.hue_ = kTwoThirds;
        return;
    }
    float range = hi - lo;
    // The divisor is the widest range possible at this lightness, which keeps the saturation
    // within [0, 1] for channels in that range.
    c.saturation_ = c.lightness_ <= 0.5f ? range / (hi + lo) : range / (2 - hi - lo);
    float h;
    // The largest channel picks the section of the circle, and the difference of the other two
    // gives the offset within it. For (1, 0.5, 0), h is 0.5, then 30 degrees, stored as about
    // 0.083.
    if (r == hi) {
        h = (g - b) / range;
    } else if (g == hi) {
        h = (b - r) / range + 2;
    } else {
        h = (r - g) / range + 4;
    }
    h *= 60;
    // Red as the largest channel with blue above green gives a negative angle: (1, 0, 0.5) yields
    // -30, which wraps to 330.
    if (h < 0) {
        h += 360;
    } else if (h >= 360) {
        h -= 360;
    }
    c.hue_ = h / 360;
}

void LumColor::fromHSL(LumHSLColor& c) {
    float l = c.lightness_, s = c.saturation_;
    if (s == 0) {
        c.red_ = c.green_ = c.blue_ = l;
        return;
    }
    // q is the largest channel and p the smallest, with the lightness midway between them.
    // Lightness 0.5 and saturation 1 give q = 1 and p = 0; a hue of 1/12 then yields about (1,
    // 0.5, 0), undoing the example in toHSL.
    float q = l <= 0.5f ? l * (1 + s) : l + s - l * s;
    float p = 2 * l - q;
    c.red_ = hueToChannel(p, q, c.hue_ + kOneThird);
    c.green_ = hueToChannel(p, q, c.hue_);
    c.blue_ = hueToChannel(p, q, c.hue_ - kOneThird);
}

std::ostream& operator<<(std::ostream& out, const LumColor& color) {
    return out << ' ' << color.red << ' ' << color.green << ' ' << color.blue << ' ' << color.alpha;
}

void LumHSLColor::setRGB(double r, double g, double b) {
    red_ = static_cast<float>(r);
    green_ = static_cast<float>(g);
    blue_ = static_cast<float>(b);
    LumColor::toHSL(*this);
}

void LumHSLColor::setLightness(double l) {
    lightness_ = static_cast<float>(l);
    LumColor::fromHSL(*this);
}

// The hue is a fraction of the circle, not degrees. All three values are stored without clamping.
void LumHSLColor::setHSL(double h, double s, double l) {
    hue_ = static_cast<float>(h);
    saturation_ = static_cast<float>(s);
    lightness_ = static_cast<float>(l);
    LumColor::fromHSL(*this);
}

bool LumColor::write(BinOutput& out) const {
    const float v[4] = {red, green, blue, alpha};
    return out.writeFloats(v, 4) && out.isGood();
}

// The buffer starts with the current colour, so channels that a short read never reaches keep
// their old values when set runs.
bool LumColor::read(BinInput& in) {
    // The stream's good state alone stays true at the end of the data, so the
    // read's own answer decides.
    float v[4] = {red, green, blue, alpha};
    const bool ok = in.readFloats(v, 4);
    set(v[0], v[1], v[2], v[3]);
    return ok && in.isGood();
}

bool LumHSLColor::write(BinOutput& out) const {
    const int tag = kBinaryTag;
    const float rgb[3] = {red_, green_, blue_};
    bool ok = out.writeInts(&tag, 1);
    // The call stands before ok, so the floats are written even when the tag failed.
    ok = out.writeFloats(rgb, 3) && ok;
    return ok && out.isGood();
}

bool LumHSLColor::read(BinInput& in) {
    int tag = 0;
    if (!in.readInts(&tag, 1)) return false;
    // Negative tags are refused before the shift. 0x074BB400 splits into type 0x74BB4 and version
    // 0; 0x074BB401 has version 1 and is refused.
    if (tag < 0 || (tag >> 8) != kBinaryType || (tag & 0xFF) > kBinaryVersion) return false;
    float rgb[3] = {0.0f, 0.0f, 0.0f};
    if (!in.readFloats(rgb, 3)) return false;
    setRGB(rgb[0], rgb[1], rgb[2]);
    return in.isGood();
}

// ---- chunk form ----------------------------------------------------------------

bool LumColor::writeChunk(ChunkFileWriter& writer) const {
    writer.beginChunk(kChunkType, 0);
    writer.writeFloat(red).writeFloat(green).writeFloat(blue).writeFloat(alpha);
    writer.endChunk();
    return writer.isGood();
}

bool LumColor::readChunk(ChunkFileReader& reader) {
    // A wrong type marks the reader bad instead of returning, so that endChunk below still runs.
    if (reader.beginChunk() && reader.chunkType() != kChunkType) reader.setBad();
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
    reader.readFloat(r).readFloat(g).readFloat(b).readFloat(a);
    reader.endChunk();
    // Asked after endChunk, so trouble in closing the chunk also keeps the colour unchanged.
    if (!reader.isGood()) return false;
    set(r, g, b, a);
    return true;
}
