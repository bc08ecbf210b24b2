// The crossing between the module's paths and the system's: round trips,
// refusals with their reasons, and the working directory.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "data/io/file_test_support.h"
#include "data/io/os_path.h"
#include "data/io/path_seam.h"
#include "frame/lum_wstring.h"

namespace {

// The crossing swaps separators and converts the encoding, but never normalises: "." and ".."
// steps, the doubled separator in front and the trailing one have to come back byte for byte.
TEST(OsPathTest, SystemPathsRoundTripUnchanged) {
    struct Case {
        const char* os;
        const char16_t* module;
    };
    const Case cases[] = {
        {"/home/u/scan.ply", u"\\home\\u\\scan.ply"},
        {"/", u"\\"},
        {"relative/name.txt", u"relative\\name.txt"},
        {"../up/./x", u"..\\up\\.\\x"},
        {"/trailing/", u"\\trailing\\"},
        {"//net/share", u"\\\\net\\share"},
        {"/tmp/caf\xC3\xA9/\xE6\x97\xA5\xE6\x9C\xAC", u"\\tmp\\caf\u00E9\\\u65E5\u672C"},
        {"/emoji/\xF0\x9F\x98\x80.ply", u"\\emoji\\\U0001F600.ply"},
        {"c:name", u"c:name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.os);
        LumWString path;
        ASSERT_TRUE(pathFromOs(c.os, &path));
        EXPECT_TRUE(path.equals(LumWString(c.module)));
        std::string back;
        ASSERT_TRUE(pathToOs(path, &back));
        EXPECT_EQ(back, c.os);
    }
}

TEST(OsPathTest, NamesThatCannotMakeTheTripAreRefusedWithAReason) {
    struct Case {
        const char* os;
        const char* reason;
    };
    // A backslash is allowed in a Linux file name, but would come back as a slash: "a\b.ply" as
    // "a/b.ply". The bytes C0 AF are an overlong slash, ED A0 80 encodes a surrogate, and E6 97
    // lacks its third byte.
    const Case cases[] = {
        {"/home/u/a\\b.ply", "backslash"},         {"\\", "backslash"},
        {"/bad/\xFF", "not valid UTF-8"},          {"/stray/\x80x", "not valid UTF-8"},
        {"/overlong/\xC0\xAF", "not valid UTF-8"}, {"/surrogate/\xED\xA0\x80", "not valid UTF-8"},
        {"/short/\xE6\x97", "not valid UTF-8"},    {"", "empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.os);
        // Preset so that a refusal which touches its output is noticed.
        LumWString path(u"unchanged");
        std::string why;
        EXPECT_FALSE(pathFromOs(c.os, &path, &why));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        EXPECT_TRUE(path.equals(LumWString(u"unchanged")));
    }
    std::string why;
    LumWString path;
    EXPECT_FALSE(pathFromOs(nullptr, &path, &why));
    // The reason shows the offending bytes printably.
    pathFromOs("/bad/\xFF", &path, &why);
    EXPECT_NE(why.find("/bad/\\xFF"), std::string::npos) << why;
    // "/bad/" takes up offsets 0 to 4, so the bad byte is at 5.
    EXPECT_NE(why.find("0xFF at offset 5"), std::string::npos) << why;
}

TEST(OsPathTest, PathsWithoutASystemFormAreRefused) {
    // Written as numbers because a literal can't hold a lone surrogate; the 0 ends the text for
    // copyOf. Here 0xD800 is followed by 'y' and not by its second half, while the array below has
    // the halves in the wrong order.
    const char16_t lone[] = {u'\\', u'x', 0xD800, u'y', 0};
    const char16_t reversed[] = {0xDC00, 0xD800, 0};
    for (const LumWString& path :
         {LumWString::copyOf(lone), LumWString::copyOf(reversed), LumWString(), LumWString(u"")}) {
        std::string os = "unchanged", why;
        EXPECT_FALSE(pathToOs(path, &os, &why));
        EXPECT_FALSE(why.empty());
        EXPECT_EQ(os, "unchanged");
    }
    std::string why, os;
    pathToOs(LumWString::copyOf(lone), &os, &why);
    EXPECT_NE(why.find("0xD800 at unit 2"), std::string::npos) << why;
}

TEST(OsPathTest, WorkingDirectoryHasNoLengthLimit) {
    TempFolder dir;
    // A directory name far longer than 256 units, nested below the limit of one name.
    std::string deep = dir.path();
    // Each name takes 201 units with its separator, so six of them add 1206 and put the whole path
    // above the 1200 checked at the end.
    for (int i = 0; i < 6; ++i)
        deep += "/" + std::string(200, static_cast<char>('a' + i));
    std::filesystem::create_directories(deep);
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(deep);
    LumWString cwd;
    const bool read = workingDirectory(&cwd);
    // The working directory belongs to the process, so it is put back before the first ASSERT can
    // leave the test and before TempFolder ends.
    std::filesystem::current_path(before);
    ASSERT_TRUE(read);
    std::string os;
    ASSERT_TRUE(pathToOs(cwd, &os));
    // The system reports the directory with symbolic links resolved, so the expected path is made
    // canonical too.
    EXPECT_EQ(os, std::filesystem::canonical(deep).string());
    EXPECT_GT(cwd.length(), 1200);
}

TEST(OsPathTest, WorkingDirectoryCanBeReplaced) {
    path_seam::setWorkingDirectory([](LumWString* path) {
        *path = u"c:\\w\\v";
        return true;
    });
    LumWString cwd;
    // EXPECT and not ASSERT: a failure here must still reach the reset below, or later tests would
    // keep the replaced directory.
    EXPECT_TRUE(workingDirectory(&cwd));
    EXPECT_TRUE(cwd.equals(LumWString(u"c:\\w\\v")));
    path_seam::setWorkingDirectory(nullptr);
    ASSERT_TRUE(workingDirectory(&cwd));
    // The system's directory is an absolute path, so its module form begins with a backslash and
    // no longer with the drive.
    EXPECT_EQ(cwd.charAt(0), u'\\');
}

}  // namespace
