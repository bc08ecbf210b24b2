// The point source file and the disk object opened for writing: a round
// trip through both, and malformed source files refused with their reason.

#include "host/points/stand_in_point_source.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "data/points/typed_p_arrays.h"
#include "frame/iptr.h"
#include "host/points/stand_in_disk_obj.h"
#include "support/paged_fixture.h"
#include "support/temp_files.h"

namespace {

// Gives each test a path built from its own name and removes the file afterwards, including when
// an assertion ended the test early.
class PointSourceTest : public PagedTest {
protected:
    void TearDown() override {
        std::remove(path_.c_str());
        PagedTest::TearDown();
    }
    // One file per test: the tests of this fixture run side by side.
    std::string path_ =
        tempPath(std::string("point-source-test-") +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".cops");
};

TEST_F(PointSourceTest, DiskObjectWrittenBackIntoTheSource) {
    std::string error;
    {
        FloatPArray positions, normals;
        for (int i = 0; i < 5; ++i) {
            positions.appendXYZ(i, 0, 0);
            normals.appendXYZ(0, 0, 1);
        }
        ASSERT_TRUE(StandInPointSource::write(path_, positions, &normals, true, error)) << error;
    }
    IPtr<StandInPointSource> source(StandInPointSource::open(path_, error));
    ASSERT_TRUE(source) << error;
    EXPECT_EQ(source->pointCount(), 5);
    EXPECT_TRUE(source->flag());
    EXPECT_TRUE(source->hasNormals());
    {
        FloatPArray some, someNormals;
        // The seek position counts from 0, so of five points two remain from position 3. The first
        // read takes both, and the failed third one must leave the arrays at two entries.
        ASSERT_TRUE(source->seek(3));
        ASSERT_TRUE(source->read(&some, &someNormals, 2));
        EXPECT_FALSE(source->read(&some, nullptr, 1)) << "past the end";
        EXPECT_EQ(some.size(), 2);
        EXPECT_EQ(someNormals.size(), 2);
    }

    void* iface = nullptr;
    // The owning pointer keeps the object alive, while the interface pointer used below is
    // borrowed from it and is not released separately.
    IPtr<INaxUnknown> made(StandInDiskObj::createEmpty(&iface));
    auto* d = static_cast<INaxDiskObj*>(iface);
    ASSERT_TRUE(d->open(1 + 2 + 4, 2));
    // The directory name is fetched while the object is open, because the check after close()
    // needs it.
    const std::string directory = dynamic_cast<StandInDiskObj*>(d)->directory();
    FloatPArray kept, keptNormals;
    kept.appendXYZ(7, 8, 9);
    keptNormals.appendXYZ(1, 0, 0);
    ASSERT_TRUE(d->writeChunk(&kept, &keptNormals, -1));
    // Writing the same one-point arrays twice gives a disk object of two equal points.
    ASSERT_TRUE(d->writeChunk(&kept, &keptNormals, -1));
    ASSERT_TRUE(d->finishWriting());
    EXPECT_EQ(d->pointCount(), 2);
    // This has to come before close(), which removes the files. The source's count goes from 5 to
    // 2, so its contents are replaced and not extended.
    ASSERT_TRUE(source->takeDiskObject(d));
    d->close();
    EXPECT_FALSE(std::filesystem::exists(directory)) << "close removes the files";
    EXPECT_EQ(source->pointCount(), 2);
    FloatPArray back;
    ASSERT_TRUE(source->seek(0));
    ASSERT_TRUE(source->read(&back, nullptr, 2));
    double p[3];
    // Array indices count from 1, unlike the seek position, so this is the second and last point.
    back.getDoubles(2, p);
    EXPECT_EQ(p[2], 9.0);
}

TEST_F(PointSourceTest, MalformedFilesAreRefused) {
    struct Case {
        std::string bytes;
        const char* reason;
    };
    // Writes the low byte first whatever the machine's own order; word(1) gives the bytes 1, 0, 0,
    // 0.
    auto word = [](unsigned v) {
        return std::string{static_cast<char>(v & 255), static_cast<char>((v >> 8) & 255),
                           static_cast<char>((v >> 16) & 255), static_cast<char>(v >> 24)};
    };
    const std::string magic = word(0x53504F43) + word(1);
    // The rows fail in turn on a header of 3 bytes, a wrong first word, sizes that disagree with
    // the bytes that follow, and a mode word of 8.
    const Case cases[] = {
        {"COP", "the header is short"},
        {word(1) + word(1) + word(0) + word(0), "not a point source"},
        {magic + word(2) + word(0) + std::string(12, '\0'), "does not match"},
        {magic + word(0x7fffffff) + word(4), "does not match"},
        {magic + word(0) + word(8), "unknown mode bits"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        // The temporary stream is closed at the end of the statement, so the bytes are on file
        // before open() reads them. Opening it also discards the previous case's contents.
        std::ofstream(path_, std::ios::binary) << c.bytes;
        std::string error;
        IPtr<StandInPointSource> source(StandInPointSource::open(path_, error));
        EXPECT_FALSE(source);
        EXPECT_NE(error.find(path_), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

}  // namespace
