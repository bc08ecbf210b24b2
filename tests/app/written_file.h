#pragma once
// The files a command or `save` wrote, read back on their own terms so that
// a test compares what they hold rather than their bytes: PLY and XYZ
// through the stand-in's readers; QPX, CWK and AC by their layouts
// (docs/formats.md, "Exchange files"), each checked as it is read (a file
// that breaks its layout is read as an error naming where).

#include <string>
#include <vector>

namespace command_matrix {

struct WrittenFile {
    // How the file holds positions, which says how finely they compare.
    enum class Precision {
        Doubles,
        Floats,            // floats of the coordinates in metres
        MillimetreFloats,  // AC: the float of each coordinate, times 1000, as a float
    };

    std::string name;   // the file's name in its folder
    std::string error;  // "" when the file follows its layout
    Precision precision = Precision::Doubles;
    std::vector<double> positions;  // x, y, z per point, in metres
    // Other positions the file holds exactly (a scanner's position, the
    // corners of AC's box), x, y, z each.
    std::vector<double> places;
    // Unit vectors: the points' normals, then a line scan's viewing
    // directions; x, y, z each.
    std::vector<double> directions;
    std::vector<double> colours;  // 0..1, red, green, blue per point
    // Everything counted: point counts, flags, cells, line lengths, faces,
    // line records.
    std::vector<long long> integers;
    // Header lines that print figures (AC: spacing, orientation, the
    // transformation rows), one per line.
    std::string text;
};

// Reads every file directly in `folder` (in the order of their names), then
// removes them.
std::vector<WrittenFile> takeWrittenFiles(const std::string& folder);

}  // namespace command_matrix
