#include "support/scan_fingerprint.h"

#include <bit>
#include <ostream>

#include "data/grid/nax_grid_array.h"
#include "host/grid/stand_in_scan.h"
#include "support/bit_vector_members.h"
#include "support/fingerprint_parts.h"

using fingerprint_parts::appendArray;

ScanFingerprint fingerprintOf(StandInScan& scan) {
    ScanFingerprint f;
    f.scanType = scan.scanType();
    const NaxVector c = scan.centre();
    f.centre = {std::bit_cast<uint64_t>(c.x), std::bit_cast<uint64_t>(c.y),
                std::bit_cast<uint64_t>(c.z)};
    RealPArray* positions = scan.pointArray();
    f.positionsClass = positions->className();
    appendArray(positions, f.positions);
    f.hasColours = positions->colorsInUse();
    // Colours are read only when in use; otherwise the flag is false and the vector empty.
    if (f.hasColours) {
        for (int i = 1; i <= positions->size(); ++i) {
            float rgb[3];
            positions->getColorFloats(i, rgb);
            for (float v : rgb)
                f.colours.push_back(std::bit_cast<uint32_t>(v));
        }
    }
    f.hasNormals = scan.normalArray() != nullptr;
    if (f.hasNormals) appendArray(scan.normalArray(), f.normals);
    NaxGridArray* grid = scan.gridArray();
    for (int i = 1; i <= grid->size(); ++i)
        f.cells.push_back(grid->at(i).packed());
    // The order here is what gives each set its index: PrintTo takes entry 1 as the valid points,
    // so a new set belongs at the end.
    f.sets.push_back(members(scan.dataPoints()));
    f.sets.push_back(members(scan.validPoints()));
    f.sets.push_back(members(scan.selection()));
    for (int k = 0; k < StandInScan::kOtherSets; ++k)
        f.sets.push_back(members(scan.otherSet(k)));
    return f;
}

std::string fingerprintDifference(const ScanFingerprint& a, const ScanFingerprint& b) {
    std::string out;
    auto note = [&](bool same, const char* name) {
        if (same) return;
        if (!out.empty()) out += ", ";
        out += name;
    };
    // Scan type and centre share one name, so "scanner" in a message can mean either.
    note(a.scanType == b.scanType && a.centre == b.centre, "scanner");
    note(a.positionsClass == b.positionsClass, "positions class");
    note(a.positions == b.positions, "positions");
    note(a.hasColours == b.hasColours && a.colours == b.colours, "colours");
    note(a.hasNormals == b.hasNormals && a.normals == b.normals, "normals");
    note(a.cells == b.cells, "cells");
    note(a.sets == b.sets, "sets");
    return out;
}

// A default-built fingerprint has no sets, hence the test for empty before entry 1 is read.
void PrintTo(const ScanFingerprint& f, std::ostream* out) {
    *out << "{" << f.positions.size() / 3 << " points" << (f.hasColours ? ", colours" : "")
         << (f.hasNormals ? ", normals" : "") << ", " << (f.sets.empty() ? 0 : f.sets[1].size())
         << " valid}";
}
