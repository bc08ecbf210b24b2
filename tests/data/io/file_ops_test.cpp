// File functions by path: opening standard files, tests, renames, removals,
// 64-bit positions and copies.

#include "data/io/file_ops.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>

#include "data/io/bin_input_file.h"
#include "data/io/bin_output_file.h"
#include "data/io/file_test_support.h"

namespace {

// Builds n bytes whose pattern does not repeat from block to block. The term i * 13 alone recurs
// every 256 bytes; i / 97 shifts it slowly, so byte 0 is 0 but byte 8192 is 84. A copy that
// repeats or swaps blocks of 8192 is therefore noticed.
std::string counting(int n) {
    std::string bytes(static_cast<size_t>(n), '\0');
    for (int i = 0; i < n; ++i)
        bytes[i] = static_cast<char>(i * 13 + i / 97);
    return bytes;
}

// A path that cannot be turned into a system path: 0xDC01 is the second half of a surrogate pair
// without its first half and has no valid UTF-8 form. The closing 0 ends the text.
LumWString withLoneSurrogate() {
    const char16_t units[] = {u'\\', u't', u'm', u'p', u'\\', 0xDC01, 0};
    return LumWString::copyOf(units);
}

TEST(FileOpsTest, CopyFile) {
    TempFolder dir;
    struct Case {
        const char* what;
        int size;
    };
    // 20000 bytes are two blocks of 8192 and a tail of 3616. The exact block has no tail, and the
    // empty file has no block at all.
    for (const Case& c :
         {Case{"blocks and a tail", 20000}, Case{"one full block", 8192}, Case{"empty", 0}}) {
        SCOPED_TRACE(c.what);
        const std::string bytes = counting(c.size);
        writeWhole(dir.file("from"), bytes);
        // The target starts out longer than any of the sources, so bytes left over from it would
        // show up in the comparison.
        writeWhole(dir.file("to"), "a longer earlier text that must go: " + counting(30000));
        EXPECT_TRUE(copyFile(modulePath(dir.file("from")), modulePath(dir.file("to"))));
        EXPECT_EQ(readWhole(dir.file("to")), bytes);
    }
}

TEST(FileOpsTest, CopyFileFailures) {
    TempFolder dir;
    const std::string bytes = counting(20000);
    writeWhole(dir.file("from"), bytes);
    const LumWString from = modulePath(dir.file("from"));
    EXPECT_FALSE(copyFile(modulePath(dir.file("missing")), modulePath(dir.file("to"))));
    // A missing source must be found out before the target is created, or a failed copy would
    // leave an empty file behind.
    EXPECT_FALSE(std::filesystem::exists(dir.file("to")));
    EXPECT_FALSE(copyFile(from, modulePath(dir.file("no/dir/to"))));
    // A device that takes nothing.
    EXPECT_FALSE(copyFile(from, LumWString(u"\\dev\\full")));
    // Onto itself, also by another name: the source is not truncated.
    EXPECT_FALSE(copyFile(from, from));
    // The path differs as text but names the same file, so comparing the two strings would not be
    // enough. Opening the target for writing would already have emptied the source.
    EXPECT_FALSE(copyFile(from, modulePath(dir.path() + "/./from")));
    EXPECT_EQ(readWhole(dir.file("from")), bytes);
    // A source that cannot be read.
    EXPECT_FALSE(copyFile(modulePath(dir.path()), modulePath(dir.file("to"))));
}

TEST(FileOpsTest, OpeningStandardFiles) {
    TempFolder dir;
    // Cleared so that the value checked below comes from these calls and not from an earlier
    // failure.
    errno = 0;
    EXPECT_EQ(wfopenPath(LumWString(), "rb"), nullptr);
    EXPECT_EQ(wfopenPath(LumWString(u""), "wb"), nullptr);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(wfopenPath(withLoneSurrogate(), "wb"), nullptr);
    EXPECT_EQ(errno, EINVAL);

    // The commit and text letters mean nothing to the system's fopen.
    const LumWString path = modulePath(dir.file("std"));
    FILE* file = wfopenPath(path, "w+bc");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(std::fputs("hello", file), 1);
    // Besides going back to the start, this seek is required between writing and reading on a
    // stream opened for both.
    EXPECT_EQ(fileSeek64(file, 0, SEEK_SET), 0);
    char got[6] = {};
    EXPECT_EQ(std::fread(got, 1, 5, file), 5u);
    EXPECT_STREQ(got, "hello");
    // 6 GiB does not fit in 32 bits, so a position cut to that size would come back different.
    // Seeking past the end writes nothing, and the file stays five bytes long.
    const int64_t far = int64_t{6} << 30;
    EXPECT_EQ(fileSeek64(file, far, SEEK_SET), 0);
    EXPECT_EQ(fileTell64(file), far);
    EXPECT_EQ(fileClose(file), 0);

    file = wfopenPath(path, "rt");
    ASSERT_NE(file, nullptr);
    // Reopening closes the old file and reuses the same stream object, so both variables name one
    // stream and it is closed just once.
    FILE* again = wfreopenPath(modulePath(dir.file("other")), "wb", file);
    ASSERT_EQ(again, file);
    std::fputs("other", again);
    fileClose(again);
    EXPECT_EQ(readWhole(dir.file("other")), "other");
    EXPECT_EQ(readWhole(dir.file("std")), "hello");
}

TEST(FileOpsTest, TestsRenamesAndRemovals) {
    TempFolder dir;
    writeWhole(dir.file("a"), "12345");
    const LumWString a = modulePath(dir.file("a"));
    const LumWString b = modulePath(dir.file("b"));
    // As with the system's access function, 0 means yes and a negative value means no, so the
    // result must not be used as a truth value.
    EXPECT_EQ(isReadable(a), 0);
    EXPECT_LT(isReadable(b), 0);
    EXPECT_LT(isReadable(withLoneSurrogate()), 0);
    struct stat info {};
    ASSERT_EQ(statPath(a, &info), 0);
    EXPECT_EQ(info.st_size, 5);
    EXPECT_EQ(statPath(b, &info), -1);

    EXPECT_EQ(renamePath(a, b), 0);
    EXPECT_EQ(readWhole(dir.file("b")), "12345");
    // The name was given up by the first rename, so the second one has no source.
    EXPECT_NE(renamePath(a, b), 0);
    EXPECT_EQ(removeFile(b), 0);
    EXPECT_NE(removeFile(b), 0);

    const LumWString sub = modulePath(dir.file("sub"));
    ASSERT_TRUE(sub.makeDirectory());
    EXPECT_NE(removeFile(sub), 0);  // unlink takes no directory
    // Unlike removeFile(), this also takes an empty directory.
    EXPECT_EQ(removePath(sub), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.file("sub")));
    EXPECT_NE(removePath(LumWString()), 0);
}

TEST(FileOpsTest, BinaryFilesByPath) {
    TempFolder dir;
    const LumWString path = modulePath(dir.file("bin"));
    {
        // The scope closes the file before it is read back through another stream.
        BinOutputFile out(path);
        EXPECT_TRUE(out.commitOnFlush());
        const int values[3] = {0x01020304, -2, 7};
        ASSERT_TRUE(out.writeInts(values, 3));
        EXPECT_TRUE(out.flush());
        EXPECT_TRUE(out.isGood());
    }
    // The integers are stored most significant byte first, so -2 is FF FF FF FE. The length 12
    // must be given, because without it the string would stop at the first zero byte, after eight.
    EXPECT_EQ(readWhole(dir.file("bin")),
              std::string("\x01\x02\x03\x04\xFF\xFF\xFF\xFE\x00\x00\x00\x07", 12));
    BinInputFile in(path);
    EXPECT_TRUE(in.isGood());
    EXPECT_EQ(in.sourceSize(), 12);
    int values[3] = {};
    ASSERT_TRUE(in.readInts(values, 3));
    EXPECT_EQ(values[0], 0x01020304);
    EXPECT_EQ(values[1], -2);
    EXPECT_EQ(values[2], 7);

    // No path, or one that cannot be opened: no file, and not good.
    for (const LumWString& bad : {LumWString(), modulePath(dir.file("no/such"))}) {
        // The constructors do not throw for a bad path. The failure shows only in the null file
        // and in isGood(), which a caller has to ask.
        BinInputFile missingIn(bad);
        EXPECT_EQ(missingIn.file(), nullptr);
        EXPECT_FALSE(missingIn.isGood());
        BinOutputFile missingOut(bad);
        EXPECT_EQ(missingOut.file(), nullptr);
        EXPECT_FALSE(missingOut.isGood());
    }
}

}  // namespace
