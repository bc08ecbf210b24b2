// ChunkFileWriter and ChunkFileReader: exact bytes of both length widths,
// the validity rules of a chunk, sticky failure, skipping what is not read,
// peeking, the fixed-payload chunks and the two writer faults (a version
// above 255, ending with no chunk open).

#include <gtest/gtest.h>

#include <cstdint>
#include <map>

#include "data/io/bin_input_file.h"
#include "data/io/bin_test_devices.h"
#include "data/io/chunk_bytes.h"
#include "data/io/chunk_file_reader.h"
#include "data/io/chunk_file_writer.h"
#include "data/io/chunk_types.h"
#include "frame/lum_cstring.h"
#include "frame/lum_wstring.h"
#include "frame/nax_id.h"
#include "geometry/matrix4.h"
#include "geometry/nax_vector.h"
#include "support/host_fixture.h"

namespace {

using namespace chunk_bytes;

// Writes through a writer that manages the whole file at `level` and answers
// the bytes once the writer is gone.
template <class Fill>
Bytes fileBytes(int level, Fill fill) {
    // The level is set on the output before the writer is built, because the writer takes its
    // length width from the output it is given.
    BinMemoryOutput out;
    out.setFormatLevel(level);
    {
        // With `true` the writer ends its open chunks when it is destroyed. The inner scope forces
        // that before the bytes are copied; otherwise the file header would still hold its
        // placeholder length.
        ChunkFileWriter writer(&out, true);
        EXPECT_TRUE(writer.beginFileHeader());
        fill(writer);
        EXPECT_TRUE(writer.isGood());
    }
    return written(out);
}

// Written big-endian in fields of 4, 2, 2 and eight times 1 byte, this id is the byte run 1, 2, 3
// up to 16, so a swapped field or byte order shows at once.
const NaxID kId(0x01020304, 0x0506, 0x0708, 9, 10, 11, 12, 13, 14, 15, 16);

// ---- writer bytes -----------------------------------------------------------

TEST(ChunkFileWriterTest, HeaderOnlyFilesOfBothWidths) {
    const Bytes wide = fileBytes(0, [](ChunkFileWriter&) {});
    // The last byte of the header word is the version: 1 announces 8-byte lengths, 0 announces
    // 4-byte ones. A length counts its own header, so an empty file says 12 (4 + 8) when wide and
    // 8 (4 + 4) when narrow.
    EXPECT_EQ(wide, (Bytes{0x4C, 0x55, 0x4D, 0x01, 0, 0, 0, 0, 0, 0, 0, 12}));
    const Bytes narrow = fileBytes(1, [](ChunkFileWriter&) {});
    EXPECT_EQ(narrow, (Bytes{0x4C, 0x55, 0x4D, 0x00, 0, 0, 0, 8}));
    // Levels 2 to 9 are narrow too, 10 and above wide.
    EXPECT_EQ(fileBytes(9, [](ChunkFileWriter&) {}).size(), 8u);
    EXPECT_EQ(fileBytes(10, [](ChunkFileWriter&) {}).size(), 12u);
}

TEST(ChunkFileWriterTest, NestedEmptyStringChunkInANarrowFile) {
    const Bytes bytes = fileBytes(1, [](ChunkFileWriter& w) { w.writeCString(LumCString()); });
    // The null string still yields a chunk, with no payload. Its length is 8, and the file
    // header's is 16: 8 of its own plus the 8 of its child.
    EXPECT_EQ(bytes, (Bytes{0x4C, 0x55, 0x4D, 0x00, 0, 0, 0, 16,  //
                            0x01, 0x00, 0x03, 0x00, 0, 0, 0, 8}));
}

TEST(ChunkFileWriterTest, FixedPayloadsAreExact) {
    Matrix4 m;
    // The only value off the diagonal is in row 0, column 3. It must come out as the fourth
    // double; writing by columns would make it the thirteenth.
    m.m[0][3] = 2.0;
    Double4 quad;
    quad.set(1, 2, 3, 4);
    const Bytes bytes = fileBytes(1, [&](ChunkFileWriter& w) {
        w.writeVector(NaxVector(1, -2, 0.5));
        w.writeCString(LumCString("ab"));
        w.writeWString(LumWString(u"\u00e9Z"));
        w.writeMatrix(m);
        w.writeQuad(quad);
        w.writeId(kId);
        // A guid chunk starts its payload with the id, and the caller's data follows. Here that is
        // 16 + 4 bytes, which with the header makes a length of 28.
        w.beginGuidChunk(kId, 3);
        w.writeInt(7);
        w.endChunk();
    });
    // The expected id is put together field by field instead of through the id's own write method,
    // so that an error in that method cannot hide in the expectation.
    Bytes id;
    be(id, 0x01020304, 4);
    be(id, 0x0506, 2);
    be(id, 0x0708, 2);
    for (int b = 9; b <= 16; ++b)
        id.push_back(static_cast<unsigned char>(b));
    Bytes seven;
    be(seven, 7, 4);
    const Bytes inner = concat({
        chunk(0x10000, 0, doubleBytes({1, -2, 0.5})),
        chunk(0x10003, 0, text("ab")),
        chunk(0x10005, 0, Bytes{0x00, 0xE9, 0x00, 0x5A}),
        chunk(0x10004, 0, doubleBytes({1, 0, 0, 2, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1})),
        chunk(0x10007, 0, doubleBytes({1, 2, 3, 4})),
        chunk(0x10008, 0, id),
        chunk(0xB0002, 3, concat({id, seven})),
    });
    EXPECT_EQ(bytes, chunk(0x4C554D, 0, inner));
}

// A device that stores bytes sparsely, so that positions far beyond 4 GiB
// cost nothing: the narrow-length overflow without writing 4 GiB.
class SparseOutput : public BinOutput {
public:
    // Holds only bytes handed to write(); what still sits in the base class's buffer is not here
    // until it is flushed.
    std::map<int64_t, unsigned char> bytes;
    int64_t at = 0;
    bool flush() override { return flushBuffer(); }
    int write(const void* src, int len) override {
        for (int i = 0; i < len; ++i)
            bytes[at++] = static_cast<const unsigned char*>(src)[i];
        return len;
    }
    int read(void*, int) override { return 0; }
    int64_t tell() override { return at; }
    // Only absolute positions are supported. Going past the last stored byte is allowed and stores
    // nothing, which is what makes a huge chunk cheap.
    bool seek(int64_t pos, bool fromStart) override {
        if (!fromStart || pos < 0) return false;
        at = pos;
        return true;
    }
    // The device never reports trouble, so a bad state seen in the test comes from the writer
    // itself.
    bool isGood() override { return true; }
    bool close() override { return flushBuffer(); }
    // Reads four bytes most significant first. A position never written counts as 0, because the
    // map's operator[] creates a zero entry for it.
    uint32_t word(int64_t position) {
        uint32_t w = 0;
        for (int i = 0; i < 4; ++i)
            w = w << 8 | bytes[position + i];
        return w;
    }
};

TEST(ChunkFileWriterTest, ANarrowLengthBeyond32BitsWritesAllOnesAndFails) {
    SparseOutput out;
    out.setFormatLevel(1);
    ChunkFileWriter writer(&out, false);
    writer.beginChunk(0x123, 0);
    // The chunk starts at 0, so moving to 5 GiB gives it a length of 0x140000000, one bit more
    // than a 4-byte field can hold.
    ASSERT_TRUE(out.seekFromStart(int64_t(5) << 30));
    writer.endChunk();
    // Offset 4 is the length field, right behind the header word. The overflow is marked with all
    // ones instead of the low 32 bits, 0x40000000, which would pass for a real length.
    EXPECT_EQ(out.word(4), 0xFFFFFFFFu);
    EXPECT_FALSE(writer.isGood());

    // A wide writer takes the same length.
    SparseOutput wideOut;
    // No level is set on this output, which leaves it at the wide format.
    ChunkFileWriter wide(&wideOut, false);
    wide.beginChunk(0x123, 0);
    ASSERT_TRUE(wideOut.seekFromStart(int64_t(5) << 30));
    wide.endChunk();
    // The 8-byte length 0x140000000 splits into a high word of 1 at offset 4 and a low word of
    // 0x40000000 at offset 8.
    EXPECT_EQ(wideOut.word(4), 1u);
    EXPECT_EQ(wideOut.word(8), 0x40000000u);
    EXPECT_TRUE(wide.isGood());
}

TEST(ChunkFileWriterTest, TeardownEndsOpenChunksOnlyWhenItClosesTheFile) {
    BinMemoryOutput closing;
    closing.setFormatLevel(1);
    {
        ChunkFileWriter writer(&closing, true);
        writer.beginFileHeader();
        // Two chunks are open when the writer goes. They have to be ended innermost first: the
        // child becomes 8 + 4 = 12 bytes long and the file header 8 + 12 = 20.
        writer.beginChunk(0x20, 0);
        writer.writeInt(5);
    }
    EXPECT_EQ(written(closing), chunk(0x4C554D, 0, chunk(0x20, 0, Bytes{0, 0, 0, 5})));

    BinMemoryOutput open;
    open.setFormatLevel(1);
    {
        ChunkFileWriter writer(&open, false);
        writer.beginChunk(0x20, 0);
    }
    EXPECT_EQ(written(open), header(0x20, 0, 0));  // the placeholder stays
}

TEST(ChunkFileWriterTest, AttachFinishesTheFormerOutputAndTakesTheNewLevel) {
    BinMemoryOutput first, second;
    first.setFormatLevel(1);
    ChunkFileWriter writer(&first, true);
    writer.beginFileHeader();
    EXPECT_TRUE(writer.attach(&first));  // the same output: nothing happens
    EXPECT_EQ(writer.openChunks(), 1);
    // Moving to another output first ends the header chunk still open on the old one, so its
    // length reads 8 and not the placeholder 0.
    EXPECT_TRUE(writer.attach(&second));
    EXPECT_EQ(written(first), chunk(0x4C554D, 0, {}));
    EXPECT_EQ(writer.formatLevel(), 0);
    // The level set through the writer is passed on to its output. Level 3 is narrow, so the
    // string chunk that follows has a 4-byte length.
    EXPECT_TRUE(writer.setFormatLevel(3));
    EXPECT_EQ(second.formatLevel(), 3);
    writer.writeCString(LumCString("x"));
    EXPECT_EQ(written(second), chunk(0x10003, 0, text("x")));
}

// The host fixture records failed assertions, so a test can count them and compare their
// expressions while the code under test carries on.
class ChunkFileFaultTest : public HostTest {};

TEST_F(ChunkFileFaultTest, AVersionAbove255IsReportedAndKeepsTheType) {
    BinMemoryOutput out;
    out.setFormatLevel(1);
    ChunkFileWriter writer(&out, false);
    // Only the low eight bits of the version go into the header word, giving 0x010203FF. The chunk
    // is still written after the report and is ended as usual.
    writer.beginChunk(0x10203, 0x1FF);
    writer.endChunk();
    ASSERT_EQ(asserts().count(), 1u);
    EXPECT_EQ(asserts().reports()[0].expression, "version >= 0 && version <= 255");
    EXPECT_EQ(written(out), header(0x10203, 0xFF, 8));
}

TEST_F(ChunkFileFaultTest, EndingWithNoChunkOpenWritesNothing) {
    BinMemoryOutput out;
    out.setFormatLevel(1);
    ChunkFileWriter writer(&out, false);
    // Twelve bytes of recognisable data lie in the output with no chunk around them. Had
    // endChunk() patched a length anywhere among them, one of the three patterns would be damaged.
    writer.writeInt(0x11111111).writeInt(0x22222222).writeInt(0x33333333);
    writer.endChunk();
    ASSERT_EQ(asserts().count(), 1u);
    EXPECT_EQ(asserts().reports()[0].expression, "start_.count() > 0");
    Bytes expected;
    for (uint32_t w : {0x11111111u, 0x22222222u, 0x33333333u})
        be(expected, w, 4);
    EXPECT_EQ(written(out), expected);
}

TEST_F(ChunkFileFaultTest, AWriterWithoutOutputReportsAndStaysBad) {
    ChunkFileWriter writer;
    // The reports are checked by index in the order of the calls: this write gives the first one.
    // isGood() adds none, or the next index would not belong to the reader.
    writer.writeInt(1);
    EXPECT_FALSE(writer.isGood());
    EXPECT_EQ(asserts().reports()[0].expression, "bo_");
    ChunkFileReader reader;
    // beginChunk() and bytesLeft() each report the missing input on their own, hence two entries
    // with the same expression.
    EXPECT_FALSE(reader.beginChunk());
    EXPECT_EQ(reader.bytesLeft(), 0);
    EXPECT_EQ(asserts().reports()[1].expression, "bi_");
    EXPECT_EQ(asserts().reports()[2].expression, "bi_");
}

// ---- reader -----------------------------------------------------------------

TEST(ChunkFileReaderTest, ReadsWhatTheWriterWroteAtBothWidths) {
    // Level 0 is wide and level 1 narrow. The content is the same, so only the length fields and
    // the version of the file header differ between the two rounds.
    for (int level : {0, 1}) {
        SCOPED_TRACE(level);
        Matrix4 m;
        m.m[2][1] = -3.5;
        Double4 quad;
        quad.set(4, 3, 2, 1);
        const Bytes bytes = fileBytes(level, [&](ChunkFileWriter& w) {
            w.writeVector(NaxVector(1, 2, 3));
            w.writeCString(LumCString("text"));
            w.writeWString(LumWString(u"w\u20ac"));
            w.writeMatrix(m);
            w.writeQuad(quad);
            w.writeId(kId);
            w.beginChunk(0x77, 2);
            w.writeBool(true).writeChar('c').writeInt(-9).writeFloat(0.25f).writeDouble(-1.5);
            w.endChunk();
        });
        BinMemoryInput in = inputOver(bytes);
        ChunkFileReader reader(&in);
        ASSERT_TRUE(reader.readFileHeader());
        // The reader was not told the width: readFileHeader() took it from the header's version
        // and set it on the input, where later chunks find it.
        EXPECT_EQ(in.lengthWidth(), level == 1 ? 32 : 64);
        NaxVector v;
        LumCString s;
        LumWString w;
        Matrix4 mr;
        Double4 q;
        NaxID id;
        // The fixed readers must be called in the order of writing. Each one begins the next chunk
        // and makes the reader bad if its type is not the expected one.
        EXPECT_TRUE(reader.readVector(v));
        EXPECT_TRUE(reader.readCString(s));
        EXPECT_TRUE(reader.readWString(w));
        EXPECT_TRUE(reader.readMatrix(mr));
        EXPECT_TRUE(reader.readQuad(q));
        EXPECT_TRUE(reader.readId(id));
        EXPECT_EQ(v, NaxVector(1, 2, 3));
        EXPECT_EQ(s, "text");
        EXPECT_TRUE(w.equals(LumWString(u"w\u20ac")));
        EXPECT_EQ(mr.m[2][1], -3.5);
        EXPECT_EQ(q[0], 4.0);
        EXPECT_EQ(q[3], 1.0);
        EXPECT_EQ(id, kId);

        ASSERT_TRUE(reader.expectChunk(0x77, 2));
        // The starting values differ from the written ones, so a read that stores nothing is
        // noticed.
        bool b = false;
        char c = 0;
        int i = 0;
        float f = 0;
        double d = 0;
        // The payload carries neither names nor types of its values, so they have to be read in
        // exactly the order and widths in which they were written.
        reader.readBool(b).readChar(c).readInt(i).readFloat(f).readDouble(d);
        EXPECT_TRUE(reader.atChunkEnd());
        EXPECT_TRUE(reader.endChunk());
        EXPECT_TRUE(b);
        EXPECT_EQ(c, 'c');
        EXPECT_EQ(i, -9);
        EXPECT_EQ(f, 0.25f);
        EXPECT_EQ(d, -1.5);
        EXPECT_TRUE(reader.atChunkEnd());  // the end of the file header
        EXPECT_TRUE(reader.endChunk());
        EXPECT_EQ(in.tell(), static_cast<int64_t>(bytes.size()));
    }
}

TEST(ChunkFileReaderTest, ChunkBoundsAgainstTheHeaderAndTheInput) {
    struct Case {
        const char* name;
        Bytes bytes;
        bool accepted;
    };
    const Bytes fourBytes{1, 2, 3, 4};
    // A length includes the 8-byte header, so 8 is the smallest valid one; 7 would end the chunk
    // inside its own header. With 12 bytes of input, a length of 12 just fits and 13 does not.
    const Case cases[] = {
        {"length 4", concat({header(0x30, 0, 4), fourBytes}), false},
        {"length 7", concat({header(0x30, 0, 7), fourBytes}), false},
        {"empty chunk", header(0x30, 0, 8), true},
        {"ends at the end", concat({header(0x30, 0, 12), fourBytes}), true},
        {"one byte past the end", concat({header(0x30, 0, 13), fourBytes}), false},
        {"length field cut short", Bytes{0, 0, 0x30, 0, 0, 0}, false},
        {"header word cut short", Bytes{0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BinMemoryInput in = inputOver(c.bytes);
        // No file header is read here, so the input stays at narrow lengths and the payload begins
        // at offset 8.
        ChunkFileReader reader(&in);
        EXPECT_EQ(reader.beginChunk(), c.accepted);
        EXPECT_EQ(reader.isGood(), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(in.tell(), 8);
            EXPECT_EQ(reader.bytesLeft(), static_cast<int64_t>(c.bytes.size()) - 8);
        } else {
            EXPECT_EQ(in.tell(), 0);  // rewound to the chunk's start
            EXPECT_EQ(reader.bytesLeft(), 0);
            EXPECT_TRUE(reader.atChunkEnd());
            EXPECT_FALSE(reader.beginChunk());  // sticky
        }
    }
}

TEST(ChunkFileReaderTest, WideLengthsThatWrapAreRefused) {
    // File header of version 1, then a child whose 64-bit length wraps the
    // position round to below its start.
    Bytes inner;
    be(inner, 0x30u << 8, 4);
    // The length is 2^64 - 5, which acts as -5 when added to a position. The child starts at 12,
    // so its end would come out as 7, and a test against the input's size alone would let that
    // pass.
    be(inner, ~uint64_t(0) - 4, 8);
    const Bytes bytes = chunk(0x4C554D, 1, inner, true);
    BinMemoryInput in = inputOver(bytes);
    ChunkFileReader reader(&in);
    ASSERT_TRUE(reader.readFileHeader());
    EXPECT_FALSE(reader.beginChunk());
    // After the refusal the input is back at the child's start, just behind the 12-byte wide file
    // header.
    EXPECT_EQ(in.tell(), 12);
}

TEST(ChunkFileReaderTest, AnInputWithoutMeasuredSizeCarriesNoChunks) {
    const Bytes bytes = header(0x30, 0, 8);
    // The same eight bytes are a valid empty chunk on a sized input. Without a size the chunk's
    // end cannot be checked against anything, so it is refused.
    UnsizedInput in(std::string(bytes.begin(), bytes.end()));
    ChunkFileReader reader(&in);
    EXPECT_FALSE(reader.beginChunk());
    EXPECT_FALSE(reader.isGood());
}

TEST(ChunkFileReaderTest, EndChunkSkipsWhatWasNotRead) {
    // The first chunk is 8 + 16 + 8 = 32 bytes long: its header, two doubles and an empty nested
    // chunk.
    const Bytes bytes = concat(
        {chunk(0x30, 0, concat({doubleBytes({1, 2}), chunk(0x31, 0, {})})), chunk(0x32, 0, {})});
    BinMemoryInput in = inputOver(bytes);
    ChunkFileReader reader(&in);
    ASSERT_TRUE(reader.expectChunk(0x30));
    double first = 0;
    reader.readDouble(first);
    EXPECT_EQ(first, 1.0);
    EXPECT_FALSE(reader.atChunkEnd());
    // Only the first double has been read, so the position is 16. Ending the chunk jumps to its
    // recorded end at 32, over the second double and the nested chunk that was never begun.
    EXPECT_TRUE(reader.endChunk());
    EXPECT_EQ(in.tell(), 32);
    EXPECT_TRUE(reader.expectChunk(0x32));
}

TEST(ChunkFileReaderTest, AChildMayEndBeyondItsParentButNotBeyondTheInput) {
    // A parent of 12 bytes whose child claims 12 from byte 8: accepted (the
    // input holds them); ending the parent goes back to the parent's end.
    const Bytes bytes = concat({header(0x30, 0, 12), header(0x31, 0, 12), Bytes{0, 0, 0, 0}});
    BinMemoryInput in = inputOver(bytes);
    ChunkFileReader reader(&in);
    ASSERT_TRUE(reader.beginChunk());
    ASSERT_TRUE(reader.beginChunk());
    // The child starts at 8 and ends at 8 + 12 = 20. Its payload begins at 16, which leaves 4
    // bytes.
    EXPECT_EQ(reader.bytesLeft(), 4);
    EXPECT_TRUE(reader.endChunk());
    EXPECT_EQ(in.tell(), 20);
    // The position, 20, is already beyond the parent's end at 12, and that counts as the end too.
    // Ending the parent therefore moves backwards.
    EXPECT_TRUE(reader.atChunkEnd());
    EXPECT_TRUE(reader.endChunk());
    EXPECT_EQ(in.tell(), 12);

    // One byte more and the child ends beyond the input.
    const Bytes past = concat({header(0x30, 0, 12), header(0x31, 0, 13), Bytes{0, 0, 0, 0}});
    BinMemoryInput pastIn = inputOver(past);
    ChunkFileReader pastReader(&pastIn);
    ASSERT_TRUE(pastReader.beginChunk());
    // This child would end at 8 + 13 = 21, while the input has 20 bytes.
    EXPECT_FALSE(pastReader.beginChunk());
    EXPECT_EQ(pastIn.tell(), 8);
}

TEST(ChunkFileReaderTest, ExpectChunkChecksTypeAndVersion) {
    const Bytes bytes = chunk(0x30, 2, {});
    {
        // Each case gets its own input and reader, because one mismatch leaves a reader bad for
        // good.
        BinMemoryInput in = inputOver(bytes);
        ChunkFileReader reader(&in);
        EXPECT_TRUE(reader.expectChunk(0x30, 2));
    }
    {
        BinMemoryInput in = inputOver(bytes);
        ChunkFileReader reader(&in);
        EXPECT_FALSE(reader.expectChunk(0x30, 1));
        // The chunk's header has been read before the comparison fails, so the caller can still
        // ask which version, or below which type, was found.
        EXPECT_EQ(reader.chunkVersion(), 2);
    }
    {
        BinMemoryInput in = inputOver(bytes);
        ChunkFileReader reader(&in);
        EXPECT_FALSE(reader.expectChunk(0x31));
        EXPECT_EQ(reader.chunkType(), 0x30);
        EXPECT_FALSE(reader.isGood());
    }
}

TEST(ChunkFileReaderTest, SkipAndPeekLeaveThePositionWhereTheyShould) {
    BinMemoryOutput idOut;
    kId.write(idOut);
    const Bytes bytes = concat({chunk(0x30, 4, text("abc")), chunk(0xB0002, 5, written(idOut))});
    BinMemoryInput in = inputOver(bytes);
    ChunkFileReader reader(&in);
    int version = 0;
    // On a mismatch the version is set to -1 and not left at its former value, so a stale number
    // cannot be taken for a result.
    EXPECT_FALSE(reader.peekChunk(0x31, &version));
    EXPECT_EQ(version, -1);
    EXPECT_EQ(in.tell(), 0);
    EXPECT_TRUE(reader.peekChunk(0x30, &version));
    EXPECT_EQ(version, 4);
    EXPECT_EQ(in.tell(), 0);
    EXPECT_EQ(reader.peekType(), 0x30);
    // The whole header word is 0x30 << 8 | 4 = 0x3004; peekType() gives the same word without its
    // version byte.
    EXPECT_EQ(reader.peekWord(), 0x3004);
    EXPECT_EQ(in.tell(), 0);
    EXPECT_TRUE(reader.skipChunk());
    // Skipping passes the header and the payload, 8 + 3 bytes, and leaves the position at the next
    // chunk.
    EXPECT_EQ(in.tell(), 11);

    EXPECT_FALSE(reader.peekGuidChunk(NaxID(), &version));
    EXPECT_EQ(version, -1);
    EXPECT_TRUE(reader.peekGuidChunk(kId, &version));
    EXPECT_EQ(version, 5);
    EXPECT_EQ(in.tell(), 11);
    ASSERT_TRUE(reader.beginChunk());
    EXPECT_EQ(reader.chunkType(), guidChunkType());
    EXPECT_EQ(reader.chunkId(), kId);
    // For a guid chunk beginChunk() also reads the id, so the position is behind header and id,
    // and the payload left to the caller starts there.
    EXPECT_EQ(in.tell(), 11 + 8 + 16);
    EXPECT_TRUE(reader.endChunk());
    EXPECT_EQ(reader.peekType(), -1);  // end of input
    EXPECT_TRUE(reader.isGood());
}

TEST(ChunkFileReaderTest, AGuidChunkTooShortForItsIdIsRefused) {
    // The chunk claims 12 bytes; its id would be read from beyond its end.
    const Bytes bytes = concat({header(0xB0002, 0, 12), Bytes(16, 0)});
    BinMemoryInput in = inputOver(bytes);
    ChunkFileReader reader(&in);
    // A length of 12 leaves 4 payload bytes, too few for a 16-byte id. The input does hold the 16
    // bytes, so only the check against the chunk's own length can refuse it.
    EXPECT_FALSE(reader.peekGuidChunk(NaxID(), nullptr));
    EXPECT_TRUE(reader.isGood());  // peeking never makes the reader bad
    EXPECT_FALSE(reader.beginChunk());
    EXPECT_EQ(in.tell(), 0);
}

TEST(ChunkFileReaderTest, AWrongTypeMakesTheFixedReadersBadAndKeepsTheValue) {
    // The payload is 24 bytes, just what a vector needs, so the type alone gives the mismatch
    // away.
    const Bytes bytes = chunk(0x10005, 0, doubleBytes({7, 8, 9}));
    {
        BinMemoryInput in = inputOver(bytes);
        ChunkFileReader reader(&in);
        LumCString s("keep");
        EXPECT_FALSE(reader.readCString(s));
        EXPECT_EQ(s, "keep");
        EXPECT_FALSE(reader.isGood());
    }
    {
        BinMemoryInput in = inputOver(bytes);
        ChunkFileReader reader(&in);
        NaxVector v(1, 1, 1);
        EXPECT_FALSE(reader.readVector(v));
        EXPECT_EQ(v, NaxVector(1, 1, 1));
    }
}

TEST(ChunkFileReaderTest, ABadReaderReadsNothing) {
    const Bytes bytes = concat({chunk(0x10003, 0, text("abc")), chunk(0x10005, 0, Bytes{0, 65})});
    BinMemoryInput in = inputOver(bytes);
    ChunkFileReader reader(&in);
    // The reader is made bad before the first read, so every call below has to give up without
    // touching the input.
    reader.setBad();
    LumCString s("kept");
    LumWString w(u"cleared");
    NaxID id = kId;
    EXPECT_FALSE(reader.readCString(s));
    EXPECT_FALSE(reader.readWString(w));
    EXPECT_FALSE(reader.readId(id));
    EXPECT_FALSE(reader.skipChunk());
    EXPECT_EQ(in.tell(), 0);
    EXPECT_EQ(s, "kept");
    // The wide string is the exception: readWString() clears its argument even on failure, while
    // the narrow string and the id keep their values.
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(id, kId);
    EXPECT_EQ(reader.peekType(), -1);
    EXPECT_FALSE(reader.peekChunk(0x10003, nullptr));
    EXPECT_EQ(reader.bytesLeft(), 0);
    EXPECT_TRUE(reader.atChunkEnd());
}

TEST(ChunkFileReaderTest, AShortPayloadFailsTheFixedReaders) {
    // A vector takes 24 bytes and this payload has 16. The first two components could be read, yet
    // none of them may reach the caller's vector.
    const Bytes bytes = chunk(0x10000, 0, doubleBytes({7, 8}));
    BinMemoryInput in = inputOver(bytes);
    ChunkFileReader reader(&in);
    NaxVector v(1, 1, 1);
    EXPECT_FALSE(reader.readVector(v));
    EXPECT_EQ(v, NaxVector(1, 1, 1));
}

TEST(ChunkFileReaderTest, AttachRestartsAndCloseEndsTheReader) {
    const Bytes bytes = chunk(0x30, 0, {});
    const Bytes oneByte{1};
    BinMemoryInput bad = inputOver(oneByte);
    BinMemoryInput good = inputOver(bytes);
    ChunkFileReader reader(&bad);
    // One byte is not enough for a header word, so the reader turns bad. That gives the two attach
    // calls a state to keep or to clear.
    EXPECT_FALSE(reader.beginChunk());
    EXPECT_TRUE(reader.attach(&bad));
    EXPECT_FALSE(reader.isGood());  // the same input: state kept
    EXPECT_TRUE(reader.attach(&good));
    EXPECT_TRUE(reader.isGood());
    EXPECT_TRUE(reader.beginChunk());
    reader.close();
    EXPECT_FALSE(reader.isGood());
    EXPECT_FALSE(reader.hasInput());
    // The input still answers after the close and stands where beginChunk() left it, right behind
    // the 8-byte header.
    EXPECT_EQ(good.tell(), 8);
}

// ---- files ------------------------------------------------------------------

TEST(ChunkFileTest, OpenWritesAndReadsAWholeFile) {
    TempFile temp;
    {
        ChunkFileWriter writer;
        // open() writes the file header itself, so content can follow at once. The end of the
        // scope finishes that chunk and closes the file, which must happen before the contents are
        // read.
        ASSERT_TRUE(writer.open(LumWString(temp.path())));
        writer.writeCString(LumCString("in a file"));
    }
    const std::vector<unsigned char> bytes = temp.contents();
    // The parts are the wide file header, the wide header of the string chunk and the nine
    // characters of the text.
    ASSERT_EQ(bytes.size(), 12u + 12u + 9u);
    EXPECT_EQ(bytes[3], 1);  // wide

    ChunkFileReader reader;
    // open() has already entered the file header's chunk, so the string is the next thing to read
    // and its end is also the end of that chunk.
    ASSERT_TRUE(reader.open(LumWString(temp.path())));
    EXPECT_TRUE(reader.isGood());
    LumCString s;
    EXPECT_TRUE(reader.readCString(s));
    EXPECT_EQ(s, "in a file");
    EXPECT_TRUE(reader.atChunkEnd());
}

TEST(ChunkFileTest, AWriterOpenedAfterAttachStillEndsItsFile) {
    TempFile temp;
    BinMemoryOutput other;
    {
        ChunkFileWriter writer;
        // The writer first serves an output it does not manage and is then closed. open() must
        // take charge of the new file all the same, or the header's length would remain 0 instead
        // of 12.
        writer.attach(&other);
        writer.close();
        ASSERT_TRUE(writer.open(LumWString(temp.path())));
    }
    EXPECT_EQ(temp.contents(), chunk(0x4C554D, 1, {}, true));
}

TEST(ChunkFileTest, AHeaderOfVersion2LeavesTheReaderBad) {
    TempFile temp;
    temp.write(chunk(0x4C554D, 2, {}, true));
    ChunkFileReader reader;
    // open() answers whether the file could be opened, not whether its content is usable. Callers
    // have to ask isGood() as well.
    EXPECT_TRUE(reader.open(LumWString(temp.path())));
    EXPECT_FALSE(reader.isGood());
}

TEST(ChunkFileTest, ANonChunkFileAndAMissingFile) {
    TempFile temp;
    temp.write(Bytes{'h', 'e', 'l', 'l', 'o', '!', '!', '!', '!'});
    ChunkFileReader reader;
    // The first four bytes give the type 0x68656C instead of 0x4C554D, so the file opens but the
    // reader is bad.
    EXPECT_TRUE(reader.open(LumWString(temp.path())));
    EXPECT_FALSE(reader.isGood());

    ChunkFileReader missing;
    EXPECT_FALSE(missing.open(LumWString("/nonexistent/dir/file.lum")));
    ChunkFileWriter writer;
    EXPECT_FALSE(writer.open(LumWString("/nonexistent/dir/file.lum")));
}

}  // namespace
