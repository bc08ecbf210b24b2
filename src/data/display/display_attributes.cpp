#include "data/display/display_attributes.h"

#include <ostream>

DisplayAttributes::DisplayAttributes(unsigned int drawAs, int shading, float pointSize,
                                     const LumColor& pointColor, float lineWidth,
                                     const LumColor& lineColor, float triangleOffset,
                                     float triangleBias, float edgeOffset, float edgeBias,
                                     float vertexOffset, float vertexBias, bool backfaces, bool lit,
                                     uint16_t linePattern, int trianglePattern)
    : shading(shading),
      pointSize(pointSize),
      lineWidth(lineWidth),
      pointColor(pointColor),
      lineColor(lineColor),
      linePattern(linePattern),
      trianglePattern(trianglePattern),
      drawAs(drawAs),
      triangleOffset(triangleOffset),
      triangleBias(triangleBias),
      edgeOffset(edgeOffset),
      edgeBias(edgeBias),
      vertexOffset(vertexOffset),
      vertexBias(vertexBias),
      backfaces(backfaces),
      lit(lit) {}

bool DisplayAttributes::operator==(const DisplayAttributes& o) const {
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
    printColor(out, a.pointColor);
    out << "\n";
    out << "line width: " << a.lineWidth << "\n";
    out << "line color: ";
    printColor(out, a.lineColor);
    out << "\n";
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
    out << "anti alias: " << static_cast<char>(a.antiAlias) << "\n";
    out << "rendering hint: " << a.renderingHint << "\n";
    return out;
}
