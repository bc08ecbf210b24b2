/*
 * Tests the display settings record, through its printed form, copying and comparison, and the
 * material colour that the display derives. One helper builds the record for the first two, with
 * mostly distinct values so that swapped fields show up.
 */
#include "data/display/display_attributes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "geometry/material.h"

namespace {

DisplayAttributes sample(bool backfaces) {
    const LumColor grey(0.5f, 0.5f, 0.5f, 1.0f);
    const LumColor red(1, 0, 0, 0.25f);
    return DisplayAttributes(1, 2, 3.0f, grey, 1.5f, red, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f,
                             backfaces, true, 0xFFFF, 7);
}

TEST(DisplayAttributesTest, Printout) {
    // The print order is not the constructor's: the first argument, 1, appears as "draw as" and
    // the second, 2, as "shading". Anti alias goes out as a raw character, hence the byte \xFF
    // instead of the digits 255.
    std::ostringstream out;
    out << sample(false);
    EXPECT_EQ(out.str(),
              "shading: 2\n"
              "point size: 3\n"
              "point color:  0.5 0.5 0.5 1\n"
              "line width: 1.5\n"
              "line color:  1 0 0 0.25\n"
              "line pattern: 65535\n"
              "triangle pattern: 7\n"
              "draw as: 1\n"
              "triangle offset: 0.1\n"
              "triangle bias: 0.2\n"
              "edge offset: 0.3\n"
              "edge bias: 0.4\n"
              "vertex offset: 0.5\n"
              "vertex bias: 0.6\n"
              "backfaces: 0\n"
              "frontfaces: 1\n"
              "lit: 1\n"
              "anti alias: \xFF\n"
              "rendering hint: 0\n");
}

TEST(DisplayAttributesTest, CopyAndCompare) {
    DisplayAttributes a = sample(true);
    DisplayAttributes b(a);
    EXPECT_TRUE(a == b);
    b.renderingHint = 1;
    EXPECT_FALSE(a == b);
    // Restoring b before each change keeps the difference to one field, so each check proves that
    // this field takes part in the comparison.
    b = a;
    b.lineColor.alpha = 0.5f;
    EXPECT_TRUE(a != b);
    b = a;
    b.antiAlias = 0;
    EXPECT_FALSE(a == b);
    EXPECT_FALSE(sample(true) == sample(false));
}

TEST(DisplayAttributesTest, MaterialAsTheDisplayUsesIt) {
    Material zero;
    EXPECT_EQ(zero.displayColor(), LumColor(0, 0, 0, 1));

    Material m;
    m.set(LumColor(2.0f, 0.1f, 0, 1), LumColor(0, 0.2f, 0, 1), LumColor(0, 0.3f, 0, 1),
          LumColor(0, 0, 0.4f, 1), 0.5f, 25.0f, Material::kFrontAndBack);
    const LumColor shown = m.displayColor();
    // Ambient red is 2, beyond the displayable range, and the shown red is held at 1.
    EXPECT_EQ(shown.red, 1.0f);
    // The angle is 40 degrees in radians, so green comes to 0.8 * (0.1 + 0.383), about 0.386.
    EXPECT_NEAR(shown.green, 0.8 * (0.1 + 0.5 * std::cos(0.6981317)), 1e-6);
    EXPECT_NEAR(shown.blue, 0.32, 1e-6);
    EXPECT_EQ(shown.alpha, 1.0f);

    Material copy;
    copy = m;
    EXPECT_TRUE(copy == m);
    copy.setTransparency(0.25);  // also called setAlpha
    EXPECT_EQ(copy.transmission, 0.25f);
    for (const LumColor* c : {&copy.ambient, &copy.diffuse, &copy.specular, &copy.emission})
        EXPECT_EQ(c->alpha, 0.25f);
    // The new alpha leaves the colour channels alone, and red is still 2: limiting to 1 happens in
    // the derived colour, not in the material.
    EXPECT_EQ(copy.ambient.red, 2.0f);
    EXPECT_EQ(copy.diffuse.green, 0.2f);
    EXPECT_EQ(copy.emission.blue, 0.4f);
}

}  // namespace
