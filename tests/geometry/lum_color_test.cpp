/*
 * Checks colour arithmetic, HSL conversion, contrast and gamma adjustment, and the Material type
 * built from these colours. Most expectations are exact, with tolerances where conversions or
 * powers round. The recurring theme is what happens to channels outside 0 to 1, to NaN and to
 * alpha, which differs between operations. The contrast and gamma test runs on a host fixture that
 * records failed asserts, so bad arguments can be examined afterwards as reports.
 */
#include "geometry/lum_color.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "geometry/material.h"
#include "support/host_fixture.h"

namespace {

void expectColorNear(const LumColor& a, const LumColor& b, float tol = 1e-6f) {
    EXPECT_NEAR(a.red, b.red, tol);
    EXPECT_NEAR(a.green, b.green, tol);
    EXPECT_NEAR(a.blue, b.blue, tol);
    EXPECT_NEAR(a.alpha, b.alpha, tol);
}

TEST(LumColorTest, ValueBasics) {
    LumColor c;
    EXPECT_EQ(c, LumColor(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_EQ(c.data()[3], 1.0f);
    c.set(0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_EQ(c[0], 0.1f);
    EXPECT_EQ(c[2], 0.3f);
    c[3] = 0.9f;
    EXPECT_EQ(c.alpha, 0.9f);
    // Addition does not clamp, and alpha is summed like the other channels: 0.9 + 1 = 1.9.
    EXPECT_EQ(c + LumColor(1, 1, 1, 1), LumColor(1.1f, 1.2f, 1.3f, 1.9f));
    EXPECT_NE(c, LumColor());
    // Comparison follows floating-point rules, so a colour holding NaN differs even from an
    // identical one.
    EXPECT_NE(LumColor(NAN, 0, 0, 0), LumColor(NAN, 0, 0, 0));
    // Red weighs 0.3 and green 0.59, so half green adds 0.295; blue is 0 here and its weight is
    // not exercised.
    EXPECT_NEAR(LumColor(1, 0.5f, 0, 1).luminance(), 0.3 + 0.295, 1e-12);

    LumColor fixed;
    // The same object is reused on purpose of the check: each call has to overwrite red, green and
    // blue, or the previous colour would show through.
    EXPECT_EQ(fixed.makeRed(), LumColor(1, 0, 0, 1));
    EXPECT_EQ(fixed.makeGreen(), LumColor(0, 1, 0, 1));
    EXPECT_EQ(fixed.makeBlue(), LumColor(0, 0, 1, 1));
    EXPECT_EQ(fixed.makeYellow(), LumColor(1, 1, 0, 1));
    EXPECT_EQ(fixed.makeOrange(), LumColor(1, 0.5f, 0, 1));

    std::ostringstream out;
    out << LumColor();
    EXPECT_EQ(out.str(), " 0.5 0.5 0.5 1");
}

TEST(LumColorTest, ScaledValidatedAndContrast) {
    LumColor c(0.5f, 0.25f, 0.75f, 0.3f);
    // Scaling clamps each colour channel and sets alpha to 1: blue 0.75 * 2 = 1.5 becomes 1, and
    // alpha 0.3 is dropped. Negative results become 0, while NaN becomes 1.
    EXPECT_EQ(c.scaled(2), LumColor(1, 0.5f, 1, 1));
    EXPECT_EQ(c.scaled(-1), LumColor(0, 0, 0, 1));
    EXPECT_EQ(c.scaled(NAN), LumColor(1, 1, 1, 1));

    LumColor target;
    // Unlike scaled(), validated() turns a channel outside the range on either side into 1, so
    // -0.1 gives 1 and not 0. The result is both returned and stored in target.
    EXPECT_EQ(LumColor::validated(LumColor(1.5f, -0.1f, 0.5f, 2), target), LumColor(1, 1, 0.5f, 1));
    EXPECT_EQ(target, LumColor(1, 1, 0.5f, 1));
    EXPECT_EQ(LumColor::validated(0.0, 1.0, NAN, 0.25, target), LumColor(0, 1, 1, 0.25f));

    // Dark colours get white and lighter ones black, always opaque here despite the input alpha of
    // 0.2; the switch lies between grey 0.3 and 0.4.
    EXPECT_EQ(LumColor(0.3f, 0.3f, 0.3f, 0.2f).contrastColor(), LumColor(1, 1, 1, 1));
    EXPECT_EQ(LumColor(0.4f, 0.4f, 0.4f, 0.2f).contrastColor(), LumColor(0, 0, 0, 1));
}

TEST(LumColorTest, HslConversions) {
    struct Case {
        float r, g, b;
        float hue, saturation, lightness;
    };
    // Hue is a fraction of a full turn, and greys use 0.6666667 because they have none. For (0.75,
    // 0.5, 0.25) the spread is 0.5 and the lightness 0.5, so saturation is 0.5 and hue is (0.25 /
    // 0.5) / 6 = 1/12.
    const Case cases[] = {
        {1, 0, 0, 0, 1, 0.5f},
        {0, 1, 0, 1.0f / 3, 1, 0.5f},
        {0, 0, 1, 2.0f / 3, 1, 0.5f},
        {1, 1, 0, 1.0f / 6, 1, 0.5f},
        {1, 0, 1, 5.0f / 6, 1, 0.5f},
        {0.5f, 0.5f, 0.5f, 0.6666667f, 0, 0.5f},
        {0, 0, 0, 0.6666667f, 0, 0},
        {0.75f, 0.5f, 0.25f, 1.0f / 12, 0.5f, 0.5f},
        {0.2f, 0.4f, 0.3f, 0.4166667f, 1.0f / 3, 0.3f},
        {0.9f, 0.8f, 0.95f, 0.7777778f, 0.6f, 0.875f},
    };
    for (const Case& c : cases) {
        LumHSLColor hsl;
        hsl.setRGB(c.r, c.g, c.b);
        EXPECT_NEAR(hsl.hue(), c.hue, 1e-6f) << c.r << " " << c.g << " " << c.b;
        EXPECT_NEAR(hsl.saturation(), c.saturation, 1e-6f);
        EXPECT_NEAR(hsl.lightness(), c.lightness, 1e-6f);
        // And back.
        LumHSLColor back;
        back.setHSL(hsl.hue(), hsl.saturation(), hsl.lightness());
        // The tolerance is twice that of the forward step, since rounding from both conversions
        // adds up.
        EXPECT_NEAR(back.red(), c.r, 2e-6f);
        EXPECT_NEAR(back.green(), c.g, 2e-6f);
        EXPECT_NEAR(back.blue(), c.b, 2e-6f);
    }

    LumHSLColor white;
    EXPECT_EQ(white.red(), 1.0f);
    EXPECT_EQ(white.hue(), 0.6666667f);
    EXPECT_EQ(white.saturation(), 0.0f);
    EXPECT_EQ(white.lightness(), 1.0f);
    // With saturation 0 a lightness change yields a grey, so the channels equal the lightness.
    white.setLightness(0.25);
    EXPECT_EQ(white.red(), 0.25f);
    EXPECT_EQ(white.blue(), 0.25f);

    LumHSLColor blue;
    blue.setHSL(0.6666667, 1, 0.5);
    // 6 * 0.6666667 is slightly above 4, just past pure blue towards magenta, so red may be about
    // 2e-7 instead of 0.
    EXPECT_NEAR(blue.red(), 0.0f, 1e-6f);
    EXPECT_EQ(blue.green(), 0.0f);
    EXPECT_EQ(blue.blue(), 1.0f);
}

class LumColorAssertTest : public HostTest {};

TEST_F(LumColorAssertTest, ContrastAndGamma) {
    LumColor c(0.2f, 0.6f, 0.4f, 0.5f);
    expectColorNear(c.contrasted(1), c);
    expectColorNear(c.remapGamma(2.2, 2.2), c);
    // Each colour channel is raised to from / to = 2, so 0.6 becomes 0.36; alpha is left alone.
    expectColorNear(c.remapGamma(2, 1), LumColor(0.04f, 0.36f, 0.16f, 0.5f));
    // The valid calls must leave no reports, which also lets the reports below be indexed from 0.
    EXPECT_EQ(asserts().count(), 0u);

    // Lightness 0.4 with value 2: 0.5 - 0.5 sqrt(0.2).
    LumHSLColor hsl;
    hsl.setRGB(0.2, 0.6, 0.4);
    // Value 1 would keep 0.5 - 0.5 * 0.2 = 0.4. Value 2 takes the root of 0.2 and gives about
    // 0.276, so a dark colour gets darker while hue and alpha stay.
    LumColor stronger = c.contrasted(2);
    hsl.setRGB(stronger.red, stronger.green, stronger.blue);
    EXPECT_NEAR(hsl.lightness(), 0.5 - 0.5 * std::sqrt(0.2), 1e-6);
    EXPECT_NEAR(hsl.hue(), 5.0f / 12, 1e-6f);
    EXPECT_EQ(stronger.alpha, 0.5f);
    // Lightness 0.5 stays for any value.
    LumColor mid(0.25f, 0.75f, 0.5f, 1);
    hsl.setRGB(mid.red, mid.green, mid.blue);
    // Fatal on purpose: the check below means nothing unless the starting lightness is exactly the
    // midpoint.
    ASSERT_EQ(hsl.lightness(), 0.5f);
    LumColor same = mid.contrasted(3);
    hsl.setRGB(same.red, same.green, same.blue);
    EXPECT_NEAR(hsl.lightness(), 0.5f, 1e-7f);

    // Each call breaks one precondition, and the reports come back in call order. The second
    // passes a valid first argument so that only the check on the second one fires.
    c.remapGamma(0, 1);
    c.remapGamma(1, -1);
    c.contrasted(0);
    auto reports = asserts().reports();
    // Stops the test here if the count is wrong, since the lines below index the reports.
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0].expression, "from > 0.0");
    EXPECT_EQ(reports[0].file, "lumcolor");
    EXPECT_EQ(reports[0].line, 86);
    EXPECT_EQ(reports[1].expression, "to > 0.0");
    EXPECT_EQ(reports[1].line, 87);
    EXPECT_EQ(reports[2].expression, "value > 0.0");
    EXPECT_EQ(reports[2].line, 102);
}

TEST(MaterialTest, DefaultsComparisonAndText) {
    Material m;
    Material set;
    const LumColor none(0, 0, 0, 0);
    set.set(none, none, none, none, 0, 0, 0);
    EXPECT_EQ(m, set);
    set.shininess = 1;
    EXPECT_NE(m, set);
    set = m;
    // Even a difference of 1e-9 in one channel counts, so material comparison has no tolerance.
    set.diffuse.blue = 1e-9f;
    EXPECT_NE(m, set);

    std::ostringstream out;
    out << m;
    EXPECT_EQ(out.str(),
              "ambient:\t 0 0 0 0\n"
              "diffuse:\t 0 0 0 0\n"
              "specular:\t 0 0 0 0\n"
              "emission:\t 0 0 0 0\n"
              "transmission:\t0\n"
              "shininess:\t0\n"
              "face:\t\tFront");
    // A face value of 3 has no label: the face line is left out and the text ends with the
    // shininess line and its newline.
    const std::pair<int, const char*> faces[] = {
        {1, "face:\t\tBack"}, {2, "face:\t\tFront and Back"}, {3, "shininess:\t0\n"}};
    for (const auto& [face, ending] : faces) {
        m.face = face;
        std::ostringstream text;
        text << m;
        std::string s = text.str();
        EXPECT_EQ(s.substr(s.size() - std::string(ending).size()), ending);
    }
}

TEST(MaterialTest, TransparencyScaleAndDisplayColor) {
    Material m;
    m.diffuse.set(0.5f, 0.5f, 0.5f, 1);
    LumColor shown = m.displayColor();
    // The angle is 40 degrees in radians, so diffuse 0.5 shows as 0.8 * 0.766 * 0.5, about 0.306.
    const double expected = 0.8 * std::cos(0.6981317007977318) * 0.5;
    EXPECT_NEAR(shown.red, expected, 1e-7);
    EXPECT_NEAR(shown.red, 0.306, 1e-3);
    EXPECT_EQ(shown.green, shown.red);
    EXPECT_EQ(shown.alpha, 1.0f);
    // Emission is added before clamping: red 2.306 becomes 1 and green, at about -4.69, becomes 0.
    m.emission.set(2, -5, 0, 0);
    shown = m.displayColor();
    EXPECT_EQ(shown.red, 1.0f);
    EXPECT_EQ(shown.green, 0.0f);

    // One call writes the value to the alpha of the colours and to transmission, keeping them in
    // step.
    m.setTransparency(0.25);
    EXPECT_EQ(m.ambient.alpha, 0.25f);
    EXPECT_EQ(m.emission.alpha, 0.25f);
    EXPECT_EQ(m.transmission, 0.25f);

    m.shininess = 7;
    m.face = Material::kBack;
    // Scaling applies to the colours only and makes them opaque, so ambient alpha goes from 0.25
    // to 1 while transmission, shininess and face are carried over.
    Material s = m.scaled(2);
    EXPECT_EQ(s.diffuse, LumColor(1, 1, 1, 1));
    EXPECT_EQ(s.ambient, LumColor(0, 0, 0, 1));
    EXPECT_EQ(s.transmission, 0.25f);
    EXPECT_EQ(s.shininess, 7.0f);
    EXPECT_EQ(s.face, Material::kBack);
}

}  // namespace
