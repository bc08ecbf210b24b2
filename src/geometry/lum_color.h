#pragma once
// LumColor: an RGBA colour of four floats (red, green, blue, alpha, each
// nominally in [0, 1]), handed unchanged to the host's scene nodes, so the
// layout is fixed. LumHSLColor is its working companion for hue, saturation
// and lightness; the conversions between the two live on LumColor.

#include <iosfwd>

class BinInput;
class BinOutput;
class ChunkFileReader;
class ChunkFileWriter;
class LumHSLColor;

class LumColor {
public:
    float red = 0.5f;
    float green = 0.5f;
    float blue = 0.5f;
    float alpha = 1.0f;

    constexpr LumColor() = default;
    constexpr LumColor(float r, float g, float b, float a) : red(r), green(g), blue(b), alpha(a) {}
    constexpr LumColor(const LumColor& other) = default;
    LumColor& operator=(const LumColor& other) = default;

    LumColor& set(float r, float g, float b, float a);
    float* data() { return &red; }
    const float* data() const { return &red; }
    // Component i: 0 red, 1 green, 2 blue, 3 alpha (no range check).
    float operator[](int i) const {
        return i == 0 ? red : (i == 1 ? green : (i == 2 ? blue : alpha));
    }
    float& operator[](int i) { return i == 0 ? red : (i == 1 ? green : (i == 2 ? blue : alpha)); }

    // Component-wise sum of all four, no clamping.
    LumColor operator+(const LumColor& o) const;
    bool operator==(const LumColor& o) const;
    bool operator!=(const LumColor& o) const { return !(*this == o); }

    // Red, green and blue times f, each clamped to [0, 1] (NaN gives 1);
    // alpha 1.
    LumColor scaled(double f) const;
    // 0.3 red + 0.59 green + 0.11 blue.
    double luminance() const;
    // White when red + green + blue < 1, else black: readable on this colour.
    LumColor contrastColor() const;
    // Copies the source into the target, each value outside [0, 1] (or NaN)
    // replaced by 1; returns the target.
    static LumColor& validated(const LumColor& source, LumColor& target);
    static LumColor& validated(double r, double g, double b, double a, LumColor& target);
    // Red, green and blue v become (v^from)^(1/to); alpha kept. Reports
    // "from > 0.0" and "to > 0.0" and goes on.
    LumColor remapGamma(double from, double to) const;
    // Pushes the lightness away from 0.5 (value > 1) or towards it (< 1);
    // alpha kept. Reports "value > 0.0" and goes on.
    LumColor contrasted(double value) const;

    // Hue, saturation and lightness of the record's red, green and blue.
    static void toHSL(LumHSLColor& c);
    // Red, green and blue of the record's hue, saturation and lightness.
    static void fromHSL(LumHSLColor& c);

    // Fixed colours (alpha 1); each overwrites this colour and returns it.
    LumColor& makeRed() { return set(1, 0, 0, 1); }
    LumColor& makeGreen() { return set(0, 1, 0, 1); }
    LumColor& makeBlue() { return set(0, 0, 1, 1); }
    LumColor& makeYellow() { return set(1, 1, 0, 1); }
    LumColor& makeOrange() { return set(1, 0.5f, 0, 1); }

    // Red, green, blue and alpha as four big-endian floats in one call (16
    // bytes); true when they were taken and the stream is still good.
    bool write(BinOutput& out) const;
    // Reads the four floats in one call (those read before a short read stay
    // written); true only when all four were read and the stream is good.
    bool read(BinInput& in);

    // ---- chunk form ----
    // A chunk of type 0x10001, version 0, holding red, green, blue and alpha
    // as four big-endian floats.
    static constexpr int kChunkType = 0x10001;
    // Answers the writer's isGood.
    bool writeChunk(ChunkFileWriter& writer) const;
    // Reads the next chunk; a chunk of another type makes the reader bad but
    // is read through, so the position stays consistent. The colour changes
    // only when the reader is still good; answers the reader's isGood.
    bool readChunk(ChunkFileReader& reader);
};

static_assert(sizeof(LumColor) == 4 * sizeof(float), "LumColor is four floats");

// " r g b a": a blank before each of the four values.
std::ostream& operator<<(std::ostream& out, const LumColor& color);

// Clamps to [0, 1]: below 0 gives 0, not below 1 (NaN included) gives 1.
float lumClampUnit(double v);

// Six floats: red, green, blue (0..1), hue (a fraction of the colour circle),
// saturation and lightness. Setting the colour recomputes the rest.
class LumHSLColor {
public:
    // White: red = green = blue = 1, hue 2/3, saturation 0, lightness 1.
    LumHSLColor() = default;

    // Stores red, green and blue and recomputes hue, saturation, lightness.
    void setRGB(double r, double g, double b);
    // Stores the lightness and recomputes red, green and blue.
    void setLightness(double l);
    // Stores hue, saturation and lightness and recomputes red, green and blue.
    void setHSL(double h, double s, double l);

    float red() const { return red_; }
    float green() const { return green_; }
    float blue() const { return blue_; }
    float hue() const { return hue_; }
    float saturation() const { return saturation_; }
    float lightness() const { return lightness_; }

    // Binary form: a tag word, the type in the top 24 bits and the version
    // in the low byte, then red, green and blue as three big-endian floats.
    static constexpr int kBinaryType = 0x74BB4;
    static constexpr int kBinaryVersion = 0;
    static constexpr int kBinaryTag = kBinaryType << 8 | kBinaryVersion;  // 0x074BB400

    // The tag and the three floats (16 bytes); true when everything was taken
    // and the stream is still good.
    bool write(BinOutput& out) const;
    // False for a short read, a negative tag, another type or a version above
    // kBinaryVersion; otherwise stores red, green and blue and recomputes hue,
    // saturation and lightness. The record changes only when all was read.
    bool read(BinInput& in);

private:
    friend class LumColor;

    float red_ = 1.0f;
    float green_ = 1.0f;
    float blue_ = 1.0f;
    float hue_ = 0.6666667f;
    float saturation_ = 0.0f;
    float lightness_ = 1.0f;
};

static_assert(sizeof(LumHSLColor) == 6 * sizeof(float), "LumHSLColor is six floats");
