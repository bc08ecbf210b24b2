/*
 * Rotates, copies, writes and reads normals held as 32-bit codes. Both public writers go through
 * writeForm, which picks the stream form from the output's format level; read picks it from the
 * tag and passes the float form on to readFloatForm. The tagged code form moves the codes
 * unchanged, while the float form decodes on writing and encodes again on reading. A progress
 * report answered with false stops a transfer in either direction.
 */
#include "data/points/lum_normal4_array.h"

#include <cmath>

#include "data/io/bin_input.h"
#include "data/io/bin_output.h"
#include "data/points/lum_normal_blocks.h"
#include "geometry/matrix4.h"
#include "host_api/inax_point_extra_info.h"

namespace {

// Progress after point i of n, skipped while bit 10 of i is set.
bool reportPoint(ProgressCallbackBase& progress, int i, int n) {
    // Points 1 to 1023 report, 1024 to 2047 do not, 2048 to 3071 do again; a skipped point counts
    // as "go on".
    return (i & 0x400) != 0 || progress.report(i, n);
}

}  // namespace

bool LumNormal4Array::transform(const Matrix4& m) {
    Matrix4 r = m.rotationPart();
    r.orthonormalize();
    if (r.isIdentity()) return true;
    for (int i = 1; i <= count_; ++i) {
        double p[3];
        getDoubles(i, p);
        NaxVector w;
        r.transformVectorInto(NaxVector(p[0], p[1], p[2]), w);
        const double length = w.length();
        // A no-normal code decodes to length 0; the factor 1 avoids a division by zero, and the
        // zero vector encodes as no-normal again.
        w *= length == 0.0 ? 1.0 : 1.0 / length;
        const double q[3] = {w.x, w.y, w.z};
        setDoubles(i, q);
    }
    return true;
}

RealPArray* LumNormal4Array::copy(bool withColors) const {
    auto* c = new LumNormal4Array(*this);
    // The copy constructor brings no colours, so they are cloned here on request.
    if (withColors && colorInfo()) c->setColorInfo(colorInfo()->clone());
    return c;
}

bool LumNormal4Array::writeSelection(BinOutput& out, const BitVector* excluded) {
    return writeForm(out, count_, excluded);
}

bool LumNormal4Array::write(BinOutput& out, int m) {
    return writeForm(out, m <= 0 ? count_ : std::min(m, count_), nullptr);
}

bool LumNormal4Array::writeForm(BinOutput& out, int m, const BitVector* excluded) {
    const int level = out.formatLevel();
    const bool floatForm = level >= 1 && level <= 7;
    const bool excluding = hasMembers(excluded);
    // The header count must be the number of points that follow, so the exclusions are counted
    // before anything is written.
    int kept = m;
    if (excluding) {
        kept = 0;
        for (int i = 1; i <= m; ++i)
            if (!excluded->isSet(i)) ++kept;
    }
    const int header[2] = {floatForm ? kFloatFormTag : kTypeTag, kept};
    out.writeInts(header, 2);
    // Whole blocks can go out only when no code has to be left out; otherwise the loop below
    // writes point by point.
    if (!floatForm && !excluding) {
        if (!lum_normal_blocks::writeBlocks(out, codes_, 1, m, this)) return false;
        return out.isGood();
    }
    for (int i = 1; i <= m; ++i) {
        if (!excluding || !excluded->isSet(i)) {
            if (floatForm) {
                float p[3];
                getFloats(i, p);
                out.writeFloats(p, 3);
            } else {
                const Code code = codes_.get(i);
                out.writeUInts(&code, 1);
            }
        }
        if (!reportPoint(*this, i, m)) return false;
    }
    if (floatForm) {
        const double s = scale();
        out.writeDoubles(&s, 1);
        writeColors(out, m, excluded, kept);
    }
    return out.isGood();
}

bool LumNormal4Array::read(BinInput& in) {
    dropColors();
    int header[2];
    if (!in.readInts(header, 1)) return false;
    const int tag = header[0];
    if (tag != kTypeTag && tag != kFloatFormTag) return false;
    if (!in.readInts(header + 1, 1)) return false;
    const int c = header[1];
    // A code takes 4 bytes and a float normal 12; checking before reserve keeps a damaged count
    // from sizing the storage.
    if (c < 0 || !in.countFits(c, tag == kTypeTag ? 4 : 12)) return false;
    if (tag == kFloatFormTag) return readFloatForm(in, c);
    if (!reserve(c) || !lum_normal_blocks::readBlocks(in, codes_, 1, c, this)) return false;
    // Raised only once all codes have arrived.
    count_ = c;
    return true;
}

bool LumNormal4Array::readFloatForm(BinInput& in, int c) {
    // The stored normals replace the ones held: start empty.
    count_ = 0;
    if (!reserve(c)) return false;
    for (int i = 1; i <= c; ++i) {
        float p[3];
        if (!in.readFloats(p, 3)) return false;
        appendFloats(p);
        if (!reportPoint(*this, i, c)) return false;
    }
    double s = 1.0;
    if (!in.readDoubles(&s, 1)) return false;
    setScale(s);
    readColors(in);  // colours are optional: their outcome does not decide
    return in.isGood();
}
