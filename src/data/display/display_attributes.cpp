/*
 * Builds, compares and prints the drawing record. The constructor, operator== and operator<< each
 * name the fields one by one, so a new field has to be added to the comparison and the printout by
 * hand, or two differing records would compare equal and print alike.
 */
#include "data/display/display_attributes.h"

#include <ostream>

// The parameter order differs from the member order, and long runs of float parameters let swapped
// arguments compile silently. Members are initialised in the order the class declares them;
// frontfaces, antiAlias and renderingHint take their defaults from there.
DisplayAttributes::DisplayAttributes(unsigned int drawAsValue, int shadingValue,
                                     float pointSizeValue, const LumColor& pointColorValue,
                                     float lineWidthValue, const LumColor& lineColorValue,
                                     float triangleOffsetValue, float triangleBiasValue,
                                     float edgeOffsetValue, float edgeBiasValue,
                                     float vertexOffsetValue, float vertexBiasValue,
                                     bool backfacesValue, bool litValue, uint16_t linePatternValue,
                                     int trianglePatternValue)
    : shading(shadingValue),
      pointSize(pointSizeValue),
      lineWidth(lineWidthValue),
      pointColor(pointColorValue),
      lineColor(lineColorValue),
      linePattern(linePatternValue),
      trianglePattern(trianglePatternValue),
      drawAs(drawAsValue),
      triangleOffset(triangleOffsetValue),
      triangleBias(triangleBiasValue),
      edgeOffset(edgeOffsetValue),
      edgeBias(edgeBiasValue),
      vertexOffset(vertexOffsetValue),
      vertexBias(vertexBiasValue),
      backfaces(backfacesValue),
      lit(litValue) {}

bool DisplayAttributes::operator==(const DisplayAttributes& o) const {
    // No tolerance is applied to floats, so a record with a NaN in a float field is unequal even
    // to itself, while 0.0 and -0.0 match.
    return shading == o.shading && pointSize == o.pointSize && lineWidth == o.lineWidth &&
           pointColor == o.pointColor && lineColor == o.lineColor && linePattern == o.linePattern &&
           trianglePattern == o.trianglePattern && drawAs == o.drawAs &&
           triangleOffset == o.triangleOffset && triangleBias == o.triangleBias &&
           edgeOffset == o.edgeOffset && edgeBias == o.edgeBias && vertexOffset == o.vertexOffset &&
           vertexBias == o.vertexBias && backfaces == o.backfaces && frontfaces == o.frontfaces &&
           lit == o.lit && antiAlias == o.antiAlias && renderingHint == o.renderingHint;
}

namespace {

void printColor(std::ostream& out, const LumColor& c) {
    out << " " << c.red << " " << c.green << " " << c.blue << " " << c.alpha;
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const DisplayAttributes& a) {
    out << "shading: " << a.shading << "\n";
    out << "point size: " << a.pointSize << "\n";
    out << "point color: ";
    // printColor puts a space before each component, so two spaces follow the colon on the colour
    // lines.
    printColor(out, a.pointColor);
    out << "\n";
    out << "line width: " << a.lineWidth << "\n";
    out << "line color: ";
    printColor(out, a.lineColor);
    out << "\n";
    // A 16-bit integer prints as a number, in decimal by default: 0xFFFF appears as 65535.
    out << "line pattern: " << a.linePattern << "\n";
    out << "triangle pattern: " << a.trianglePattern << "\n";
    out << "draw as: " << a.drawAs << "\n";
    out << "triangle offset: " << a.triangleOffset << "\n";
    out << "triangle bias: " << a.triangleBias << "\n";
    out << "edge offset: " << a.edgeOffset << "\n";
    out << "edge bias: " << a.edgeBias << "\n";
    out << "vertex offset: " << a.vertexOffset << "\n";
    out << "vertex bias: " << a.vertexBias << "\n";
    out << "backfaces: " << a.backfaces << "\n";
    out << "frontfaces: " << a.frontfaces << "\n";
    out << "lit: " << a.lit << "\n";
    // The cast makes the byte go out raw: the default 0xFF is written as that single byte, not as
    // the text 255.
    out << "anti alias: " << static_cast<char>(a.antiAlias) << "\n";
    out << "rendering hint: " << a.renderingHint << "\n";
    return out;
}
