// The binary forms of LumCString (chunk 0x10003) and LumWString (chunk
// 0x10005): exact bytes, round trips at both length widths, wrong and broken
// chunks, and the shared reader restarted for every stream.

#include <gtest/gtest.h>

#include <optional>

#include "data/io/chunk_bytes.h"
#include "data/io/chunk_file_reader.h"
#include "frame/lum_cstring.h"
#include "frame/lum_wstring.h"

namespace {

using namespace chunk_bytes;

Bytes narrowWritten(const LumCString& s) {
    BinMemoryOutput out;
    out.setFormatLevel(1);
    EXPECT_TRUE(out << s);
    return written(out);
}

Bytes narrowWritten(const LumWString& s) {
    BinMemoryOutput out;
    out.setFormatLevel(1);
    EXPECT_TRUE(s.write(out));
    return written(out);
}

TEST(StringChunkTest, NarrowStringBytes) {
    EXPECT_EQ(narrowWritten(LumCString("ab")), chunk(0x10003, 0, text("ab")));
    EXPECT_EQ(narrowWritten(LumCString()), chunk(0x10003, 0, {}));
    // Level 0 writes a wide length.
    BinMemoryOutput out;
    EXPECT_TRUE(out << LumCString("ab"));
    EXPECT_EQ(written(out), chunk(0x10003, 0, text("ab"), true));
}

TEST(StringChunkTest, WideStringBytes) {
    EXPECT_EQ(narrowWritten(LumWString(u"A\u20ac")),
              chunk(0x10005, 0, Bytes{0x00, 0x41, 0x20, 0xAC}));
    EXPECT_EQ(narrowWritten(LumWString()), chunk(0x10005, 0, {}));
}

TEST(StringChunkTest, RoundTripsAtBothWidths) {
    for (bool wide : {false, true}) {
        SCOPED_TRACE(wide);
        BinMemoryOutput out;
        out.setFormatLevel(wide ? 0 : 1);
        EXPECT_TRUE(out << LumCString("first"));
        EXPECT_TRUE(LumWString(u"second \u00e9").write(out));
        EXPECT_TRUE(LumWString::writeTo(out, LumWString(u"third")));
        const Bytes bytes = written(out);

        BinMemoryInput in = inputOver(bytes);
        if (wide) in.setWideLengths();
        LumCString a;
        LumWString b, c;
        EXPECT_TRUE(in >> a);
        EXPECT_TRUE(b.read(in));
        EXPECT_TRUE(LumWString::readFrom(in, c));
        EXPECT_EQ(a, "first");
        EXPECT_TRUE(b.equals(LumWString(u"second \u00e9")));
        EXPECT_TRUE(c.equals(LumWString(u"third")));
        EXPECT_EQ(in.tell(), static_cast<int64_t>(bytes.size()));
    }
}

TEST(StringChunkTest, AWrongTypeLeavesTheNarrowStringAndTheSharedReaderBad) {
    const Bytes bytes = chunk(0x10005, 0, Bytes{0, 0x41});
    BinMemoryInput in = inputOver(bytes);
    LumCString s("unchanged");
    EXPECT_FALSE(in >> s);
    EXPECT_EQ(s, "unchanged");
    EXPECT_FALSE(ChunkFileReader::stringReader().isGood());
    EXPECT_EQ(in.tell(), 8);  // the chunk was opened and not skipped
}

TEST(StringChunkTest, TheSharedReaderStartsAfreshOnEveryStream) {
    // Streams built one after the other in the same place often share an
    // address: a failure on the first must not carry over to the second.
    const Bytes wrong = chunk(0x10005, 0, {});
    const Bytes right = chunk(0x10003, 0, text("ok"));
    std::optional<BinMemoryInput> in;
    in.emplace(wrong.data(), static_cast<int64_t>(wrong.size()));
    LumCString s;
    EXPECT_FALSE(*in >> s);
    in.reset();
    in.emplace(right.data(), static_cast<int64_t>(right.size()));
    EXPECT_TRUE(*in >> s);
    EXPECT_EQ(s, "ok");
}

TEST(StringChunkTest, BrokenChunksReadAndAllocateNothing) {
    // A length far beyond the input, and a length shorter than the header.
    for (const Bytes& bytes : {concat({header(0x10003, 0, 0x7FFFFFF0), text("abc")}),
                               concat({header(0x10003, 0, 3), text("abc")})}) {
        BinMemoryInput in = inputOver(bytes);
        LumCString s("kept");
        EXPECT_FALSE(in >> s);
        EXPECT_EQ(s, "kept");
        EXPECT_EQ(in.tell(), 0);

        BinMemoryInput win = inputOver(bytes);
        LumWString w(u"cleared");
        EXPECT_FALSE(w.read(win));
        EXPECT_TRUE(w.isNull());
        EXPECT_EQ(win.tell(), 0);
    }
}

TEST(StringChunkTest, AStringStopsAtAZeroByteOfItsPayload) {
    const Bytes bytes = chunk(0x10003, 0, Bytes{'a', 0, 'b'});
    BinMemoryInput in = inputOver(bytes);
    LumCString s;
    EXPECT_TRUE(in >> s);
    EXPECT_EQ(s, "a");
    EXPECT_EQ(in.tell(), 11);
}

TEST(StringChunkTest, WidePayloadEdgeCases) {
    {
        // An empty payload gives an owned, empty, non-null string.
        const Bytes bytes = chunk(0x10005, 0, {});
        BinMemoryInput in = inputOver(bytes);
        LumWString s(u"old");
        EXPECT_TRUE(s.read(in));
        EXPECT_FALSE(s.isNull());
        EXPECT_TRUE(s.isEmpty());
        EXPECT_TRUE(s.isOwned());
    }
    {
        // An odd byte at the end is no code unit and is skipped.
        const Bytes bytes = concat({chunk(0x10005, 0, Bytes{0, 0x42, 0x43}), text("x")});
        BinMemoryInput in = inputOver(bytes);
        LumWString s;
        EXPECT_TRUE(s.read(in));
        EXPECT_TRUE(s.equals(LumWString(u"B")));
        EXPECT_EQ(in.tell(), 11);
    }
    {
        // A chunk of another type: the text is released and the read fails.
        const Bytes bytes = chunk(0x10003, 0, text("ab"));
        BinMemoryInput in = inputOver(bytes);
        LumWString s(u"old");
        EXPECT_FALSE(s.read(in));
        EXPECT_TRUE(s.isNull());
    }
}

}  // namespace
