#pragma once
// A fingerprint of a host point object: every part in a comparable form, so
// that "nothing was lost" is checked by equality. It holds the positions bit
// for bit (as the doubles the array gives out, with the array's class), the
// colours, the normals with the usable flag, the members of every per-point
// bit vector, the scan-line records, the point groups (names and members),
// the extra per-point values and the information record (state value,
// transform, reload box and, unless left out, the sample ratio).
//
// Left out on purpose: history, notices, progress settings and the sweep
// axis (none of them is point data). The sample ratio can be left out for
// comparisons across a sampler's finish, which scales it without an undo.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

class BitVector;
class INaxPoints;

struct PointFingerprint {
    struct Group {
        std::string name;  // UTF-8
        std::vector<int> members;
        bool operator==(const Group&) const = default;
    };

    std::string positionsClass;
    std::vector<uint64_t> positions;  // x, y, z of points 1..n as double bits
    bool hasColours = false;
    std::vector<uint32_t> colours;  // red, green, blue of points 1..n as float bits
    bool hasNormals = false;
    bool normalsUsable = false;
    std::vector<uint64_t> normals;  // x, y, z of every normal as double bits
    std::vector<int> selected, deleted, excluded, seedsA, seedsB;
    bool hasScanLines = false;
    int scanLineCount = 0;
    std::vector<int> scanLines;  // line, position, value of every record
    bool hasGroups = false;
    std::vector<Group> groups;
    bool hasExtra = false;
    std::vector<uint64_t> extra;  // the values of every point as double bits
    int stateValue = 0;
    std::vector<uint64_t> transform;  // 16 doubles, row by row
    std::vector<uint64_t> reloadBox;  // 6 doubles and the resolution
    bool withSampleRatio = true;
    uint64_t sampleRatio = 0;

    bool operator==(const PointFingerprint&) const = default;
};

// The members of a bit vector in ascending order (none for null).
std::vector<int> bitMembers(const BitVector* bits);

// The fingerprint of the object as it is now.
PointFingerprint fingerprintOf(INaxPoints& points, bool withSampleRatio = true);

// The names of the parts in which two fingerprints differ ("" when equal),
// for test messages.
std::string fingerprintDifference(const PointFingerprint& a, const PointFingerprint& b);

// A one-line summary (point count and which parts are present), so that test
// failures do not print every bit.
void PrintTo(const PointFingerprint& fingerprint, std::ostream* out);
