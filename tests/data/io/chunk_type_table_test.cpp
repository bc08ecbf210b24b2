// The chunk-type table against its transcription in chunk_types.tsv, the
// look-up service around it, and the string map underneath.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "data/io/chunk_type_table.h"
#include "data/io/lum_file_magic.h"
#include "data/io/nax_cstring_map.h"
#include "frame/iptr.h"
#include "support/host_fixture.h"
#include "support/source_root.h"

namespace {

// Reads the transcription into name and type pairs, keeping the order of the lines, because the
// comparison with the table goes by index.
std::vector<std::pair<std::string, int>> transcribedTable() {
    const std::string path = sourceRoot() + "/tests/data/io/chunk_types.tsv";
    std::ifstream file(path);
    // A fatal assertion cannot be used in a function that returns a value. If the file is missing,
    // the rows stay empty and the size check in the test stops it.
    EXPECT_TRUE(file.good()) << path;
    std::vector<std::pair<std::string, int>> rows;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') continue;
        const size_t tab = line.find('\t');
        // The name is the text before the first tab, and the rest is a hexadecimal number, so a
        // type written as 70040 is read as 0x70040.
        rows.emplace_back(line.substr(0, tab), std::stoi(line.substr(tab + 1), nullptr, 16));
    }
    return rows;
}

TEST(ChunkTypeTableTest, MatchesTheTranscriptionEntryByEntry) {
    const auto rows = transcribedTable();
    // This has to be fatal: the loop indexes the rows up to the table's count and would run past
    // their end if there were fewer.
    ASSERT_EQ(rows.size(), size_t(kChunkTypeCount));
    const ChunkTypeEntry* entries = chunkTypeEntries();
    for (int i = 0; i < kChunkTypeCount; ++i) {
        SCOPED_TRACE(rows[i].first);
        EXPECT_EQ(entries[i].name, rows[i].first);
        EXPECT_EQ(entries[i].type, rows[i].second);
        // The look-up by name is checked as well as the entry itself, since an entry may be right
        // in the table and still not be found.
        EXPECT_EQ(lumChunkType(rows[i].first.c_str()), rows[i].second);
    }
}

TEST(ChunkTypeTableTest, NamedCases) {
    // Several names may share one type, as the two gen-feature names do with 0x20014, so a type
    // does not lead back to a single name. An unknown, empty or null name gives -1.
    const std::pair<const char*, int> cases[] = {
        {"basic-deviation-info", 0x70040},
        {"lum", 0x4C554D},
        {"guid-based-chunk", 0xB0002},
        {"gen-feature-irregular", 0x20014},
        {"gen-feature-oval-slot", 0x20014},
        {"tolerance2d-path", 0x60003},
        {"tolerance2d-point", 0x60003},
        {"annot-test", 0x9007},
        {"autoscan-global", 0xA000},
        {"model-colorId", 0x40009},
        // Case sensitive: the same names in other letter case are unknown.
        {"LUM", -1},
        {"Basic-Deviation-Info", -1},
        {"model-colorid", -1},
        {"autoScan-global", -1},
        {"", -1},
        {"lum ", -1},
        {nullptr, -1},
    };
    LumFileMagicImpl magic;
    for (const auto& [name, type] : cases) {
        // The null name needs a substitute here, because a null character pointer must not be
        // streamed into the trace message.
        SCOPED_TRACE(name ? name : "(null)");
        EXPECT_EQ(magic.lookup(name), type);
    }
}

TEST(ChunkTypeTableTest, ReleasedTablesAreBuiltAgain) {
    LumFileMagicImpl magic;
    EXPECT_EQ(magic.lookup("brep"), 0xD00008);
    // The first look-up made sure that there is a table to release. The next one has to build it
    // again and give the same answer.
    magic.releaseTable();
    magic.releaseTable();  // twice is harmless
    EXPECT_EQ(magic.lookup("brep"), 0xD00008);
    EXPECT_EQ(moduleFileMagic().lookup("thumbnail-data"), 0xC00000);
}

TEST(ChunkTypeTableTest, FirstLookupsAndReleasesFromManyThreads) {
    // Releasing first makes the threads meet the building of the table, and not only look-ups in a
    // finished one.
    moduleFileMagic().releaseTable();
    std::vector<std::thread> threads;
    // Each thread counts its errors in its own element, so the counting needs no lock. The
    // elements are compared only after all threads have been joined.
    std::vector<int> wrong(8, 0);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([t, &wrong] {
            LumFileMagicImpl magic;
            for (int i = 0; i < 200; ++i) {
                if (magic.lookup("feature-width") != 0xA12212) ++wrong[t];
                // One thread releases the table at rounds 0, 50, 100 and 150 while the others may
                // be looking names up.
                if (t == 0 && i % 50 == 0) magic.releaseTable();
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(wrong, std::vector<int>(8, 0));
}

TEST(ChunkTypeTableTest, AnswersItsNames) {
    IPtr<LumFileMagicImpl> magic(new LumFileMagicImpl);
    void* found = nullptr;
    EXPECT_TRUE(magic->queryInterface("ILumFileMagic", &found, false));
    // The result is an untyped pointer, so it must be the address of the interface part of the
    // object, which need not be the address of the object itself.
    EXPECT_EQ(found, static_cast<ILumFileMagic*>(magic.get()));
    EXPECT_TRUE(magic->queryInterface("LumFileMagicImpl", &found, false));
    EXPECT_EQ(found, magic.get());
    EXPECT_FALSE(magic->queryInterface("IDistanceInfo", &found, false));
}

// ---- the string map ---------------------------------------------------------

TEST(NaxCStringMapTest, BucketCountsFromTheHint) {
    // Hints of 0 and 2 give the default of 17, while 3 is taken as it is. A hint of 800 is raised
    // to 1031.
    EXPECT_EQ(NaxCStringMap<int>(0).bucketCount(), 17);
    EXPECT_EQ(NaxCStringMap<int>(2).bucketCount(), 17);
    EXPECT_EQ(NaxCStringMap<int>(3).bucketCount(), 3);
    EXPECT_EQ(NaxCStringMap<int>(800).bucketCount(), 1031);
}

TEST(NaxCStringMapTest, InsertFindsOrCreatesAndClearKeepsTheBucketCount) {
    NaxCStringMap<int> map(0);
    int value = 0;
    EXPECT_FALSE(map.lookup("a", value));  // no buckets yet
    map.insert("a") = 1;
    map.insert("b") = 2;
    // insert() returns a reference to the value already stored for the key, so this makes 1 into
    // 11 and adds no entry.
    map.insert("a") += 10;
    EXPECT_EQ(map.count(), 2);
    EXPECT_TRUE(map.lookup("a", value));
    EXPECT_EQ(value, 11);
    // Keys are compared by their bytes. Equal literals may share one address, so a copy is needed
    // to rule out a comparison of pointers.
    std::string copy = "b";  // a different pointer with the same bytes
    EXPECT_TRUE(map.lookup(copy.c_str(), value));
    EXPECT_EQ(value, 2);
    map.clear();
    EXPECT_EQ(map.count(), 0);
    EXPECT_EQ(map.bucketCount(), 17);
    EXPECT_FALSE(map.lookup("a", value));
}

TEST(NaxCStringMapTest, OneBucketHoldsEveryKeyInItsChain) {
    NaxCStringMap<int> map;
    // With a single bucket every key collides, so a key can be found only by comparing strings
    // along the chain.
    map.reset(1, true);
    const char* keys[] = {"x", "y", "z", "xy", "yx"};
    for (int i = 0; i < 5; ++i)
        map.insert(keys[i]) = i + 1;
    for (int i = 0; i < 5; ++i) {
        int value = 0;
        // The stored values start at 1, so the 0 that `value` begins with can never pass for a
        // hit.
        EXPECT_TRUE(map.lookup(keys[i], value));
        EXPECT_EQ(value, i + 1);
    }
    int value = 0;
    EXPECT_FALSE(map.lookup("X", value));
}

class NaxCStringMapHostTest : public HostTest {};

TEST_F(NaxCStringMapHostTest, ANullKeyIsRefused) {
    NaxCStringMap<int> map;
    // A refused insert still returns a reference that can be assigned to, so the statement is
    // valid although no entry appears.
    map.insert(nullptr) = 5;
    EXPECT_EQ(map.count(), 0);
    ASSERT_EQ(asserts().count(), 1u);
    EXPECT_EQ(asserts().reports()[0].expression, "data_");
    EXPECT_EQ(asserts().reports()[0].file, "naxcstringmap");
    int value = 0;
    EXPECT_FALSE(map.lookup(nullptr, value));
}

}  // namespace
