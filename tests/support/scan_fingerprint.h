#pragma once
// A fingerprint of a stand-in scan: every part in a comparable form, so that
// "the scan is back exactly" is checked by equality. It holds the scan type
// and centre, the positions bit for bit (as the doubles the array gives
// out, with the array's class), the colours, the normals, the cells and the
// members of every per-point set.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

class StandInScan;

struct ScanFingerprint {
    int scanType = 0;
    std::vector<uint64_t> centre;
    std::string positionsClass;
    std::vector<uint64_t> positions;  // x, y, z of points 1..n as double bits
    bool hasColours = false;
    std::vector<uint32_t> colours;  // red, green, blue as float bits
    bool hasNormals = false;
    std::vector<uint64_t> normals;
    std::vector<uint32_t> cells;         // the packed cell of points 1..n
    std::vector<std::vector<int>> sets;  // data, valid, selection, the others

    bool operator==(const ScanFingerprint&) const = default;
};

ScanFingerprint fingerprintOf(StandInScan& scan);

// The names of the parts in which two fingerprints differ ("" when equal).
std::string fingerprintDifference(const ScanFingerprint& a, const ScanFingerprint& b);

void PrintTo(const ScanFingerprint& fingerprint, std::ostream* out);
