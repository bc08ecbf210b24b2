/*
 * Keeps normals as 16-bit codes and turns, copies, writes and reads them. The stream form is one
 * outer chunk holding a chunk of codes led by their count, one for the flag and, when there are
 * colours, one for them. Both write calls end in `writeForm`, and `read` takes the inner chunks in
 * whatever order they come.
 */
#include "data/points/lum_normal2_array.h"

#include "data/io/chunk_file_reader.h"
#include "data/io/chunk_file_writer.h"
#include "data/points/lum_normal_blocks.h"
#include "geometry/matrix4.h"
#include "host_api/inax_point_extra_info.h"

bool LumNormal2Array::transform(const Matrix4& m) {
    Matrix4 r = m.rotationPart();
    // Scaling is taken out so that the normals are only turned; a matrix that merely moves points
    // ends as the identity and leaves the codes untouched.
    r.orthonormalize();
    if (r.isIdentity()) return true;
    for (int i = 1; i <= count_; ++i)
        set(i, r.transformPoint(point(i)));
    return true;
}

RealPArray* LumNormal2Array::copy(bool withColors) const {
    auto* c = new LumNormal2Array(*this);
    if (withColors && colorInfo()) {
        INaxPointExtraInfo* store = colorInfo()->clone();
        c->setColorInfo(store);
    }
    return c;
}

bool LumNormal2Array::writeSelection(BinOutput& out, const BitVector* excluded) {
    return writeForm(out, count_, excluded);
}

bool LumNormal2Array::write(BinOutput& out, int m) {
    // With 6 points, m = 0 or 10 writes 6 and m = 4 writes the first 4.
    return writeForm(out, m <= 0 ? count_ : std::min(m, count_), nullptr);
}

bool LumNormal2Array::writeForm(BinOutput& out, int m, const BitVector* excluded) {
    ChunkFileWriter writer(&out, false);
    writer.beginChunk(kTypeTag, 0);
    writer.beginChunk(kCodesChunk, 0);
    bool complete = true;
    if (hasMembers(excluded)) {
        int c = 0;
        // The count precedes the codes, so the kept points are counted first: m = 5 without 2 and
        // 4 writes 3, then the codes of 1, 3 and 5.
        for (int i = 1; i <= m; ++i)
            if (!excluded->isSet(i)) ++c;
        writer.writeInt(c);
        for (int i = 1; i <= m; ++i) {
            if (excluded->isSet(i)) continue;
            const Code code = codes_.get(i);
            out.writeUShorts(&code, 1);
        }
    } else {
        writer.writeInt(m);
        complete = lum_normal_blocks::writeBlocks(out, codes_, 1, m, this);
    }
    writer.endChunk();
    writer.beginChunk(kFlagChunk, 0);
    writer.writeInt(flag_ ? 1 : 0);
    writer.endChunk();
    if (colorInfo()) {
        writer.beginChunk(kColorsChunk, 0);
        writeColors(out, m, excluded, m);
        writer.endChunk();
    }
    writer.endChunk();
    return complete && writer.isGood() && out.isGood();
}

bool LumNormal2Array::read(BinInput& in) {
    ChunkFileReader reader(&in);
    if (!reader.expectChunk(kTypeTag)) return false;
    // Only after the type tag matched, so a foreign chunk leaves the array as it was.
    dropColors();
    // Stays false when no codes chunk turns up, even if the other chunks were read.
    bool outcome = false;
    while (reader.isGood() && !reader.atChunkEnd()) {
        if (!reader.beginChunk()) break;
        switch (reader.chunkType()) {
            case kCodesChunk: {
                int c = -1;
                reader.readInt(c);
                // The count is held against the bytes left, two per code, before any room is
                // reserved for it. The product is taken in 64 bits, since 1500000000 codes would
                // overflow an int.
                outcome = c >= 0 && int64_t(c) * 2 <= reader.bytesLeft() && reserve(c) &&
                          lum_normal_blocks::readBlocks(in, codes_, 1, c, this);
                if (outcome) count_ = c;
                break;
            }
            case kFlagChunk: {
                int word = 0;
                reader.readInt(word);
                flag_ = (word & 1) != 0;
                break;
            }
            case kColorsChunk:
                readColors(in);
                break;
            default:
                break;
        }
        reader.endChunk();
    }
    reader.endChunk();
    return outcome;
}
