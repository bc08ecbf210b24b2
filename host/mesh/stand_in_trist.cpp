/*
 * Stores triangles as a flat list of corners and works on edge codes, which are eight times the
 * 1-based triangle handle plus three low bits. Of these, the upper two pick the edge and the
 * lowest reverses it, so steps round a triangle are table look-ups that leave the handle alone.
 */
#include "host/mesh/stand_in_trist.h"

#include "data/points/ireal_p_array.h"
#include "frame/query_context.h"
#include "runtime/bit_vector.h"

namespace {

// Round a triangle by the low three bits of a code (6 and 7 name no edge).
constexpr int kNext[8] = {2, 5, 4, 1, 0, 3, 6, 7};
// The inverse of kNext: forward codes run 0, 2, 4 and reversed ones 1, 5, 3, so direction is kept.
constexpr int kPrevious[8] = {4, 3, 0, 5, 2, 1, 6, 7};

}  // namespace

INaxUnknown* StandInTrist::create(void** iface) {
    auto* trist = new StandInTrist;
    *iface = static_cast<ITrist*>(trist);
    return trist;
}

bool StandInTrist::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<ITrist*>(this), ITrist::kInterfaceName);
}

int StandInTrist::addTriangle(int a, int b, int c) {
    corners_.push_back(a);
    corners_.push_back(b);
    corners_.push_back(c);
    return triangleCount() * 8;
}

// Handle 0 is ruled out because corner would index before the list.
bool StandInTrist::namesEdge(int code) const {
    return code >= 8 && code / 8 <= triangleCount() && (code & 7) < 6;
}

// Expects a code that namesEdge accepts. Code 11 is triangle 1, edge 1, reversed: from corner 2 to
// corner 1.
std::pair<int, int> StandInTrist::edgeEnds(int code) const {
    const int t = code / 8;
    const int edge = (code & 7) / 2;
    const int from = corner(t, edge);
    const int to = corner(t, (edge + 1) % 3);
    return (code & 1) ? std::make_pair(to, from) : std::make_pair(from, to);
}

// A pair with a bad code is dropped silently.
void StandInTrist::join(int first, int second) {
    if (namesEdge(first) && namesEdge(second)) joins_.emplace_back(first, second);
}

int StandInTrist::nextEdge(int code) {
    return (code & ~7) | kNext[code & 7];
}

int StandInTrist::previousEdge(int code) {
    return (code & ~7) | kPrevious[code & 7];
}

BitVector* StandInTrist::newBitVector() {
    return new BitVector;
}

void StandInTrist::setPoints(IRealPArray* positions, IRealPArray* normals) {
    positions_ = positions;
    normals_ = normals;
}

void StandInTrist::setScan(IScan* scan) {
    hasView_ = scan != nullptr;
    view_ = scannerViewOf(scan);
}
