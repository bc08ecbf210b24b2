// The colour block of the point arrays' binary form (all values big-endian):
// a mode word (bit 0: colours present and in use; bit 1: packed colours),
// then, when bit 0 is set, a count word and the colours of the entries 0..
// count - 1 of the store: three floats each, or one 32-bit packed colour.
#include <algorithm>

#include "data/io/bin_input.h"
#include "data/io/bin_output.h"
#include "data/points/real_p_array.h"
#include "frame/iptr.h"
#include "host_api/inax_point_extra_info.h"
#include "runtime/bit_vector.h"

namespace {

bool isExcluded(const BitVector* excluded, int i) {
    return excluded && excluded->isSet(i);
}

}  // namespace

bool RealPArray::writeColors(BinOutput& out, int n, const BitVector* excluded, int) {
    const bool inUse = colorsInUse();
    int mode = 0;
    if (inUse) mode |= 1;
    if (colorInfo_ && packedColors_) mode |= 2;
    out.writeInts(&mode, 1);
    if (!(mode & 1)) return out.isGood();

    const int m = std::max(0, std::min(n + 1, colorInfo_->count()));
    const bool excluding = hasMembers(excluded);
    int written = m;
    if (excluding) {
        written = 0;
        for (int i = 0; i < m; ++i)
            if (!isExcluded(excluded, i)) ++written;
    }
    out.writeInts(&written, 1);

    if (!(mode & 2)) {
        for (int i = 0; i < m; ++i) {
            if (isExcluded(excluded, i)) continue;
            float rgb[3];
            colorInfo_->getColorFloats(i, rgb);
            out.writeFloats(rgb, 3);
        }
    } else if (excluding) {
        for (int i = 0; i < m; ++i) {
            if (isExcluded(excluded, i)) continue;
            const unsigned packed = static_cast<unsigned>(colorInfo_->packedColor(i));
            out.writeUInts(&packed, 1);
        }
    } else {
        const NaxMM::IntArray& packed = colorInfo_->packedColors();
        for (int i = 0; i < m;) {
            int run = 0;
            const int* span = packed.readSpan(i, &run);
            run = std::min(run, m - i);
            if (run <= 0) {
                // Beyond the packed array: the store holds nothing there.
                const unsigned zero = 0;
                out.writeUInts(&zero, 1);
                ++i;
                continue;
            }
            if (span) {
                out.writeUInts(reinterpret_cast<const unsigned*>(span), static_cast<unsigned>(run));
            } else {
                for (int k = 0; k < run; ++k) {
                    const unsigned zero = 0;
                    out.writeUInts(&zero, 1);
                }
            }
            i += run;
        }
    }
    return out.isGood();
}

bool RealPArray::readColors(BinInput& in) {
    int mode = 0;
    if (!in.readInts(&mode, 1)) return false;
    mode &= 3;
    bool ok = true;
    if (mode == 1 || mode == 3) {
        int count = 0;
        const int bytesPerColor = mode == 1 ? 12 : 4;
        // The count is checked against the bytes left before the store grows.
        if (!in.readInts(&count, 1) || !in.countFits(count, bytesPerColor)) return false;
        if (!colorInfo_) colorInfo_ = fetchWithReference<INaxPointExtraInfo>();
        if (!colorInfo_) return false;  // the host keeps no colours
        colorInfo_->resize(count);
        if (mode == 1) {
            for (int i = 0; i < count; ++i) {
                float rgb[3];
                if (!in.readFloats(rgb, 3)) {
                    ok = false;
                    break;
                }
                colorInfo_->setColorFloats(i, rgb);
            }
        } else {
            NaxMM::IntArray& packed = colorInfo_->packedColors();
            packed.ensure(count);
            for (int i = 0; i < count && ok;) {
                int room = 0;
                int* span = packed.writeSpan(i, &room);
                const int run = std::min(room, count - i);
                if (!span || run <= 0 ||
                    !in.readUInts(reinterpret_cast<unsigned*>(span), static_cast<unsigned>(run)))
                    ok = false;
                i += run;
            }
        }
    }
    if (colorInfo_ && colorInfo_->count() != size()) colorInfo_->setCount(size());
    return ok;
}
