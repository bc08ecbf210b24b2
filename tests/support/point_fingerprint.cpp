/*
 * Copies the compared parts of a point object into plain vectors and flags, with floating-point
 * values kept as raw bits. Equality is therefore bitwise: 0.0 and -0.0 differ, while a NaN matches
 * a NaN with the same bits. fingerprintOf takes the copy, fingerprintDifference compares two
 * copies part by part and names what differs, and PrintTo gives the short form. The host's points,
 * groups and scan-line records are numbered from 1, so the loops run from 1 to the count
 * inclusive.
 */
#include "support/point_fingerprint.h"

#include <bit>
#include <ostream>

#include "data/grid/inax_scan_line_array.h"
#include "data/points/real_p_array.h"
#include "host_api/inax_point_extra_data.h"
#include "host_api/inax_point_groups.h"
#include "host_api/inax_points.h"
#include "host_api/nax_points_info.h"
#include "support/bit_vector_members.h"
#include "support/fingerprint_parts.h"

using fingerprint_parts::appendArray;

std::vector<int> bitMembers(const BitVector* bits) {
    return members(bits);
}

PointFingerprint fingerprintOf(INaxPoints& points, bool withSampleRatio) {
    PointFingerprint f;
    RealPArray* positions = points.positions();
    f.positionsClass = positions->className();
    appendArray(positions, f.positions);
    f.hasColours = positions->colorsInUse();
    // Without colours the vector stays empty; the flag still tells an uncoloured object from a
    // coloured one that has no points.
    if (f.hasColours) {
        for (int i = 1; i <= positions->size(); ++i) {
            float c[3];
            positions->getColorFloats(i, c);
            for (float v : c)
                f.colours.push_back(std::bit_cast<uint32_t>(v));
        }
    }
    f.hasNormals = points.normals() != nullptr;
    f.normalsUsable = points.normalsUsable();
    if (f.hasNormals) appendArray(points.normals(), f.normals);
    f.selected = bitMembers(points.selectedBits());
    f.deleted = bitMembers(points.deletedBits());
    f.excluded = bitMembers(points.excludedBits());
    f.seedsA = bitMembers(points.seedBitsA());
    f.seedsB = bitMembers(points.seedBitsB());
    // An absent array and one without records both leave the vector empty, so the flag alone tells
    // them apart.
    if (INaxScanLineArray* lines = points.scanLines()) {
        f.hasScanLines = true;
        f.scanLineCount = lines->lineCount();
        for (int i = 1; i <= lines->pointCount(); ++i) {
            int line = 0, position = 0, value = 0;
            lines->getPoint(i, line, position, value);
            // Three entries per record: those of point i start at index 3 * (i - 1).
            f.scanLines.insert(f.scanLines.end(), {line, position, value});
        }
    }
    if (INaxPointGroups* groups = points.pointGroups()) {
        f.hasGroups = true;
        for (int g = 1; g <= groups->count(); ++g) {
            // The string is held in a local so that the pointer from utf8() is not taken from a
            // temporary that is already gone. A null name is recorded as an empty one.
            const LumWString text = groups->name(g);
            const char* name = text.utf8();
            f.groups.push_back({name ? name : "", bitMembers(groups->members(g))});
        }
    }
    if (INaxPointExtraData* extra = points.extraData()) {
        f.hasExtra = true;
        for (int i = 1; i <= extra->pointCount(); ++i)
            f.extra.push_back(std::bit_cast<uint64_t>(extra->value(i)));
    }
    const NaxPointsInfo& info = *points.info();
    f.stateValue = info.stateValue();
    // Element (r, c) lands at index 4 * r + c, so (1, 2) is entry 6.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            f.transform.push_back(std::bit_cast<uint64_t>(info.transform().element(r, c)));
    const NaxReloadBox& box = info.reloadBox();
    // The order is fixed: the low corner's x, y, z, then the high corner's, then the resolution as
    // the seventh entry.
    for (const NaxVector* corner : {&box.box.min, &box.box.max})
        for (double v : {corner->x, corner->y, corner->z})
            f.reloadBox.push_back(std::bit_cast<uint64_t>(v));
    f.reloadBox.push_back(static_cast<uint64_t>(box.resolution));
    f.withSampleRatio = withSampleRatio;
    // When left out, the ratio stays 0 on both sides and cannot cause a difference; a fingerprint
    // with it and one without it still differ by the flag.
    if (withSampleRatio) f.sampleRatio = std::bit_cast<uint64_t>(info.sampleRatio());
    return f;
}

std::string fingerprintDifference(const PointFingerprint& a, const PointFingerprint& b) {
    std::string out;
    auto check = [&](bool same, const char* part) {
        if (same) return;
        if (!out.empty()) out += ", ";
        out += part;
    };
    // Each field of the struct takes part in one of these checks, so the text is empty exactly
    // when operator== holds. A new field needs a check here too, or a failing comparison could
    // come with an empty message.
    check(a.positionsClass == b.positionsClass, "positions class");
    check(a.positions == b.positions, "positions");
    check(a.hasColours == b.hasColours && a.colours == b.colours, "colours");
    check(a.hasNormals == b.hasNormals && a.normals == b.normals, "normals");
    check(a.normalsUsable == b.normalsUsable, "normals usable");
    check(a.selected == b.selected, "selected");
    check(a.deleted == b.deleted, "deleted");
    check(a.excluded == b.excluded, "excluded");
    check(a.seedsA == b.seedsA && a.seedsB == b.seedsB, "seed sets");
    check(a.hasScanLines == b.hasScanLines && a.scanLineCount == b.scanLineCount &&
              a.scanLines == b.scanLines,
          "scan lines");
    check(a.hasGroups == b.hasGroups && a.groups == b.groups, "groups");
    check(a.hasExtra == b.hasExtra && a.extra == b.extra, "extra data");
    check(a.stateValue == b.stateValue, "state value");
    check(a.transform == b.transform, "transform");
    check(a.reloadBox == b.reloadBox, "reload box");
    check(a.withSampleRatio == b.withSampleRatio && a.sampleRatio == b.sampleRatio, "sample ratio");
    return out;
}

void PrintTo(const PointFingerprint& f, std::ostream* out) {
    *out << "{" << f.positions.size() / 3 << " points (" << f.positionsClass << ")"
         << (f.hasColours ? ", colours" : "") << (f.hasNormals ? ", normals" : "") << ", "
         << f.selected.size() << " selected, " << f.deleted.size() << " deleted"
         << (f.hasScanLines ? ", scan lines" : "") << ", " << f.groups.size() << " groups"
         << (f.hasExtra ? ", extra data" : "") << ", state " << f.stateValue << "}";
}
