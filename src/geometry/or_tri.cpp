/*
 * Steps triangle handles from edge to edge through lookup tables, composes them, and prints and
 * stores them.
 */
#include "geometry/or_tri.h"

#include <ostream>

#include "data/io/bin_input.h"
#include "data/io/bin_output.h"
#include "frame/host_hook.h"

namespace {

// Indexed by version. For versions 0 to 5 the second table is the first applied twice, as in 1 ->
// 5 -> 3; the last two entries keep every 3-bit index in bounds.
constexpr uint32_t kNextEdge[8] = {2, 5, 4, 1, 0, 3, 0, 0};
constexpr uint32_t kNextNextEdge[8] = {4, 3, 0, 5, 2, 1, 0, 0};

}  // namespace

OrTri OrTri::enext() const {
    return OrTri((value & ~7u) | kNextEdge[value & 7u]);
}

OrTri OrTri::enext2() const {
    return OrTri((value & ~7u) | kNextNextEdge[value & 7u]);
}

// The edge step comes before sym, and the order matters: from version 0, enext then sym gives 3,
// but sym then enext gives 5.
OrTri OrTri::apply(OrTri b) const {
    switch (value & 7u) {
        case 0:
            return b;
        case 1:
            return b.sym();
        case 2:
            return b.enext();
        case 3:
            return b.enext().sym();
        case 4:
            return b.enext2();
        case 5:
            return b.enext2().sym();
        default:
            naxAssert("0", "ortri", 48);
            return b;
    }
}

std::ostream& operator<<(std::ostream& out, const OrTri& t) {
    return out << '(' << static_cast<int>(t.triangle()) << ", " << t.version() << ") ";
}

bool OrTri::write(BinOutput& out) const {
    const unsigned v = value;
    return out.writeUInts(&v, 1);
}

bool OrTri::read(BinInput& in) {
    unsigned v = value;
    const bool ok = in.readUInts(&v, 1);
    value = v;
    return ok;
}
