#include "host/io/scan_cloud.h"

#include <cmath>

void ScanCloud::clear() {
    positions.clear();
    normals.clear();
    colours.clear();
    colourType = ScanColourType::None;
    normalsOriented = false;
}

bool ScanCloud::isConsistent() const {
    if (positions.size() % 3 != 0) return false;
    if (!normals.empty() && normals.size() != positions.size()) return false;
    return colours.empty() || colours.size() == positions.size();
}

ScanPointFilter keepMaskFilter(const std::vector<bool>& mask) {
    return [&mask](std::size_t i) { return i < mask.size() && mask[i]; };
}

unsigned char colourToByte(float channel) {
    if (!(channel > 0.0f)) return 0;  // also NaN
    if (channel >= 1.0f) return 255;
    return static_cast<unsigned char>(std::lround(channel * 255.0f));
}
