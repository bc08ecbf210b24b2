// Arbitrary bytes as a chunked file: the reader walks every chunk it can
// open, nested to any depth, reading the fixed-payload chunks with their own
// readers and peeking at every step. The first byte chooses the length width
// (undecided, narrow, wide) and whether a file header is read first.

#include <cstddef>
#include <cstdint>

#include "data/io/bin_memory_input.h"
#include "data/io/chunk_file_reader.h"
#include "data/io/chunk_types.h"
#include "frame/lum_cstring.h"
#include "frame/lum_wstring.h"
#include "frame/nax_id.h"
#include "fuzz_support.h"
#include "geometry/lum_color.h"
#include "geometry/material.h"
#include "geometry/matrix4.h"
#include "geometry/nax_vector.h"

namespace {

constexpr int kMaxDepth = 64;

void check(bool condition) {
    if (!condition) __builtin_trap();
}

void walk(ChunkFileReader& reader, BinInput& in, int depth) {
    while (!reader.atChunkEnd()) {
        const int64_t before = in.tell();
        int version = 0;
        const int type = reader.peekType();
        reader.peekChunk(type, &version);
        reader.peekGuidChunk(NaxID(), &version);
        check(in.tell() == before);  // peeking never moves
        check(reader.bytesLeft() <= in.sourceSize());

        switch (type) {
            case chunk_type::kVector: {
                NaxVector v;
                reader.readVector(v);
                break;
            }
            case chunk_type::kColor: {
                LumColor c;
                c.readChunk(reader);
                break;
            }
            case chunk_type::kMaterial: {
                Material m;
                m.read(reader);
                break;
            }
            case chunk_type::kCString: {
                LumCString s;
                if (reader.readCString(s)) check(s.length() <= in.sourceSize());
                break;
            }
            case chunk_type::kMatrix: {
                Matrix4 m;
                reader.readMatrix(m);
                break;
            }
            case chunk_type::kWString: {
                LumWString w;
                if (reader.readWString(w)) check(2 * int64_t(w.length()) <= in.sourceSize());
                break;
            }
            case chunk_type::kQuad: {
                Double4 q;
                reader.readQuad(q);
                break;
            }
            case chunk_type::kId: {
                NaxID id;
                reader.readId(id);
                break;
            }
            default: {
                const int64_t parentEnd = in.tell() + reader.bytesLeft();
                if (!reader.beginChunk()) return;
                check(reader.bytesLeft() <= in.sourceSize());
                // A child may end beyond its parent; ending the parent then
                // goes back over bytes the child covered. The walk does not
                // enter such a child, or nested ones would re-read those
                // bytes once per level, twice as often at each.
                const bool inside = in.tell() + reader.bytesLeft() <= parentEnd;
                if (reader.chunkType() == chunk_type::kGuid) (void)reader.chunkId();
                if (reader.chunkVersion() & 1) {
                    int value = 0;
                    reader.readInt(value);
                }
                if (inside && depth < kMaxDepth) walk(reader, in, depth + 1);
                reader.endChunk();
                break;
            }
        }
        // Every step either moved on or made the reader bad.
        check(!reader.isGood() || in.tell() != before);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    AllocationLimit limit(size);
    BinMemoryInput in(data + 1, static_cast<int64_t>(size - 1));
    chooseLengthWidth(in, data[0]);
    ChunkFileReader reader(&in);
    if (data[0] & 0x80) reader.readFileHeader();
    walk(reader, in, 0);
    check(in.tell() >= 0 && in.tell() <= in.sourceSize());
    return 0;
}
