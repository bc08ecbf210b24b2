// Chunk forms of LumColor (0x10001) and Material (0x10002): exact bytes,
// round trip, and a chunk of the wrong type read through without changing
// the value.

#include <gtest/gtest.h>

#include "data/io/chunk_bytes.h"
#include "data/io/chunk_file_reader.h"
#include "data/io/chunk_file_writer.h"
#include "geometry/lum_color.h"
#include "geometry/material.h"

namespace {

using namespace chunk_bytes;

// The bit pattern is copied with memcpy, since reading a float through an integer pointer is
// undefined. Expected bytes are thus built without help from the chunk writer under test.
Bytes floatBytes(std::initializer_list<float> values) {
    Bytes out;
    for (float v : values) {
        uint32_t bits;
        __builtin_memcpy(&bits, &v, sizeof bits);
        be(out, bits, 4);
    }
    return out;
}

// The four colours differ from one another, as do the two scalars, so fields written or read in
// the wrong order cannot pass unnoticed.
Material sampleMaterial() {
    Material m;
    m.set(LumColor(0.1f, 0.2f, 0.3f, 1), LumColor(0.5f, 0.5f, 0.5f, 1), LumColor(1, 1, 1, 0.5f),
          LumColor(0, 0, 0.25f, 1), 0.75f, 12.0f, Material::kFrontAndBack);
    return m;
}

TEST(ColorMaterialChunkTest, ColourAndMaterialBytes) {
    BinMemoryOutput out;
    out.setFormatLevel(1);
    {
        // The writer has its own scope, so it is destroyed before the output is examined.
        ChunkFileWriter writer(&out, false);
        EXPECT_TRUE(LumColor(1, 0.5f, 0, 0.25f).writeChunk(writer));
        EXPECT_TRUE(sampleMaterial().write(writer));
    }
    Bytes face;
    // The face value kFrontAndBack is stored as the 4-byte integer 2 and comes last in the
    // material.
    be(face, 2, 4);
    const Bytes colour = chunk(0x10001, 0, floatBytes({1, 0.5f, 0, 0.25f}));
    // The colours are nested as complete chunks with headers of their own, while the scalars and
    // the face follow as bare data. The contents come to 4 * (8 + 16) + 8 + 4 = 108 bytes after
    // the outer header.
    const Bytes material = chunk(0x10002, 0,
                                 concat({
                                     chunk(0x10001, 0, floatBytes({0.1f, 0.2f, 0.3f, 1})),
                                     chunk(0x10001, 0, floatBytes({0.5f, 0.5f, 0.5f, 1})),
                                     chunk(0x10001, 0, floatBytes({1, 1, 1, 0.5f})),
                                     chunk(0x10001, 0, floatBytes({0, 0, 0.25f, 1})),
                                     floatBytes({0.75f, 12.0f}),
                                     face,
                                 }));
    EXPECT_EQ(written(out), concat({colour, material}));
}

TEST(ColorMaterialChunkTest, RoundTripInAWideFile) {
    BinMemoryOutput out;
    {
        ChunkFileWriter writer(&out, true);
        writer.beginFileHeader();
        LumColor(0.25f, 0.5f, 0.75f, 1).writeChunk(writer);
        sampleMaterial().write(writer);
    }
    const Bytes bytes = written(out);
    BinMemoryInput in = inputOver(bytes);
    ChunkFileReader reader(&in);
    // The file header has to be read before the first chunk, just as it was written before it.
    ASSERT_TRUE(reader.readFileHeader());
    LumColor colour;
    Material material;
    EXPECT_TRUE(colour.readChunk(reader));
    EXPECT_TRUE(material.read(reader));
    EXPECT_EQ(colour, LumColor(0.25f, 0.5f, 0.75f, 1));
    EXPECT_EQ(material, sampleMaterial());
    // Standing at the end after both reads shows that neither left bytes behind.
    EXPECT_TRUE(reader.atChunkEnd());
}

TEST(ColorMaterialChunkTest, AWrongTypeIsReadThroughAndChangesNothing) {
    // A material chunk where a colour is expected, and a colour chunk where
    // a material is expected.
    BinMemoryOutput out;
    out.setFormatLevel(1);
    {
        ChunkFileWriter writer(&out, false);
        sampleMaterial().write(writer);
        LumColor(1, 1, 1, 1).writeChunk(writer);
    }
    const Bytes bytes = written(out);
    {
        BinMemoryInput in = inputOver(bytes);
        ChunkFileReader reader(&in);
        LumColor colour(0, 0, 0, 0);
        EXPECT_FALSE(colour.readChunk(reader));
        EXPECT_EQ(colour, LumColor(0, 0, 0, 0));
        EXPECT_FALSE(reader.isGood());
        // The 16 bytes are really the header and first two floats of the nested colour. A
        // mismatched read advances by the size of a colour, not by the length of the material
        // chunk.
        EXPECT_EQ(in.tell(), 8 + 16);  // header and four floats read through
    }
    {
        // A new input and reader are needed, because the failed read above left the first reader
        // no longer good.
        BinMemoryInput in = inputOver(bytes);
        ChunkFileReader reader(&in);
        ASSERT_TRUE(reader.skipChunk());
        Material material = sampleMaterial();
        // Face 1 differs from the 2 in sampleMaterial, so the comparison also covers a value other
        // than the one written.
        material.face = 1;
        const Material before = material;
        EXPECT_FALSE(material.read(reader));
        EXPECT_EQ(material, before);
    }
}

TEST(ColorMaterialChunkTest, ATruncatedMaterialFails) {
    BinMemoryOutput out;
    out.setFormatLevel(1);
    {
        ChunkFileWriter writer(&out, false);
        sampleMaterial().write(writer);
    }
    Bytes bytes = written(out);
    // The 4 bytes cut off are the face, so all colours and scalars are still present.
    bytes.resize(bytes.size() - 4);  // the outer chunk now ends beyond the input
    BinMemoryInput in = inputOver(bytes);
    ChunkFileReader reader(&in);
    Material material;
    EXPECT_FALSE(material.read(reader));
    // A failed read changes nothing at all: the fields that could be read are not stored either.
    EXPECT_EQ(material, Material());
}

}  // namespace
