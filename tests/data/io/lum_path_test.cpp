// Path operations on LumWString in the module's form, the temporary
// directory from the host, and directories made through the system form.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include "data/io/file_test_support.h"
#include "data/io/lum_path.h"
#include "data/io/path_seam.h"
#include "frame/module_seam.h"
#include "host/services/stand_in_dir_service.h"
#include "host/services/stand_in_str_support.h"
#include "support/host_fixture.h"

namespace {

using Op = std::function<LumWString(const LumWString&)>;

// One table row: op runs on a LumWString built from input, and its result must equal expected.
// Since Op is a std::function, plain functions such as normalized, captureless lambdas and the
// capturing lambdas of the helpers below fit in the same table.
struct Example {
    const char* what;
    const char16_t* input;
    Op op;
    const char16_t* expected;
};

LumWString normalized(const LumWString& p) {
    return LumWString::normalizedPathCopy(p);
}
// The lambda keeps the pointer and builds the LumWString when it is called, so part must outlive
// the returned Op. The string literals in the table do.
Op appending(const char16_t* part) {
    return [part](const LumWString& p) { return p.pathAppended(LumWString(part)); };
}
// setPathExtension changes its object in place, while an Op gets a const path and answers a new
// one, hence the copy. An empty extension removes the old one: "a\c.ply" gives "a\c".
Op withExtension(const char16_t* extension) {
    return [extension](const LumWString& p) {
        LumWString copy(p);
        copy.setPathExtension(LumWString(extension));
        return copy;
    };
}
// Works on a copy for the same reason. The text lands before the last dot of the file name, or at
// the end when the name has none: "a.b\scan" with "-1" gives "a.b\scan-1", as the dot there
// belongs to the directory.
Op inserting(const char16_t* text) {
    return [text](const LumWString& p) {
        LumWString copy(p);
        copy.insertBeforeExtension(LumWString(text));
        return copy;
    };
}
// Drops the bool that collapseParentRefs answers; CollapseAnswersWhetherSomethingWasRemoved checks
// it.
LumWString collapsed(const LumWString& p) {
    LumWString copy(p);
    copy.collapseParentRefs();
    return copy;
}

TEST(LumPathTest, Examples) {
    // Rows that look alike differ in which separators count. pathFileName splits at a backslash
    // only, so "a/b.txt" stays whole, while pathBaseName splits at a slash too and makes "scan" of
    // "x\y/scan.ply". pathAppended tests for a trailing backslash only, so "a/" gets another
    // separator and normalising then gives "a\\b" with both kept; pathJoined normalises its left
    // side first and avoids that.
    const Example examples[] = {
        {"normalise a doubled-slash drive", u"//c/data/x/", normalized, u"c:\\data\\x"},
        {"normalise a drive root", u"c:/", normalized, u"c:"},
        {"normalise slashes", u"a/b/c", normalized, u"a\\b\\c"},
        {"separators only keep one", u"\\\\\\", normalized, u"\\"},
        {"a single unit stays", u"/", normalized, u"\\"},
        {"normalise nothing", u"", normalized, u""},
        {"drive root back", u"c:", [](const LumWString& p) { return p.pathWithDriveRoot(); },
         u"c:\\"},
        {"no root for a longer path", u"c:x",
         [](const LumWString& p) { return p.pathWithDriveRoot(); }, u"c:x"},
        {"append after a separator", u"a\\", appending(u"b"), u"a\\b"},
        {"append with a separator", u"a", appending(u"b"), u"a\\b"},
        {"append no collapsing", u"a", appending(u"\\b"), u"a\\\\b"},
        {"append to empty", u"", appending(u"b/c/"), u"b\\c"},
        {"append normalises", u"a\\", appending(u"b/"), u"a\\b"},
        {"only a backslash ends a path", u"a/", appending(u"b"), u"a\\\\b"},
        {"join normalises first", u"//c/x/",
         [](const LumWString& p) { return p.pathJoined(LumWString(u"y")); }, u"c:\\x\\y"},
        {"narrow part", u"logs", [](const LumWString& p) { return p.pathAppended("memory.log"); },
         u"logs\\memory.log"},
        {"directory of a bare file", u"file.txt",
         [](const LumWString& p) { return p.pathDirectory(); }, u".\\"},
        {"directory below the root", u"\\file.txt",
         [](const LumWString& p) { return p.pathDirectory(); }, u"\\"},
        {"directory at the later separator", u"a/b\\c",
         [](const LumWString& p) { return p.pathDirectory(); }, u"a/b"},
        {"directory of empty", u"", [](const LumWString& p) { return p.pathDirectory(); }, u".\\"},
        {"file name without extension of a dot file", u".profile",
         [](const LumWString& p) { return p.pathFileName(false); }, u""},
        {"file name keeps extension", u"a\\b.c\\d.txt",
         [](const LumWString& p) { return p.pathFileName(true); }, u"d.txt"},
        {"file name without extension", u"a\\b.c\\d.tar.gz",
         [](const LumWString& p) { return p.pathFileName(false); }, u"d.tar"},
        {"file name ignores slashes", u"a/b.txt",
         [](const LumWString& p) { return p.pathFileName(true); }, u"a/b.txt"},
        {"base name of a dot file", u".profile",
         [](const LumWString& p) { return p.pathBaseName(); }, u".profile"},
        {"base name after a slash", u"x\\y/scan.ply",
         [](const LumWString& p) { return p.pathBaseName(); }, u"scan"},
        {"extension", u"a\\b.ply", [](const LumWString& p) { return p.pathExtension(); }, u"ply"},
        {"no extension in a directory name", u"a.b\\c",
         [](const LumWString& p) { return p.pathExtension(); }, u""},
        {"set extension", u"a.b\\c", withExtension(u"txt"), u"a.b\\c.txt"},
        {"replace extension", u"a\\c.ply", withExtension(u".txt"), u"a\\c.txt"},
        {"remove extension", u"a\\c.ply", withExtension(u""), u"a\\c"},
        {"insert before extension", u"a\\scan.ply", inserting(u"-1"), u"a\\scan-1.ply"},
        {"insert without extension", u"a.b\\scan", inserting(u"-1"), u"a.b\\scan-1"},
        {"collapse a parent step", u"a\\b\\..\\d", collapsed, u"a\\d"},
        {"collapse slashes", u"a/b/../d", collapsed, u"a/d"},
        {"collapse repeatedly", u"x\\a\\b\\..\\..\\d", collapsed, u"x\\d"},
        {"no collapse at the start", u"\\..\\a", collapsed, u"\\..\\a"},
        {"no collapse without a separator before", u"a\\..\\b", collapsed, u"a\\..\\b"},
    };
    for (const Example& e : examples) {
        SCOPED_TRACE(e.what);
        const LumWString result = e.op(LumWString(e.input));
        // EXPECT and not ASSERT, so a failing row doesn't keep the later ones from running.
        EXPECT_TRUE(result.equals(LumWString(e.expected)))
            << LumWString(e.input).utf8() << " gave " << result.utf8();
    }
}

// In "\..\x" no directory name stands before the "..", so nothing is removed and the answer is
// false. In "a\b\..\c" the step "b\.." goes and the answer is true.
TEST(LumPathTest, CollapseAnswersWhetherSomethingWasRemoved) {
    LumWString path(u"\\..\\x");
    EXPECT_FALSE(path.collapseParentRefs());
    path = u"a\\b\\..\\c";
    EXPECT_TRUE(path.collapseParentRefs());
}

TEST(LumPathTest, AppendingAPathToItself) {
    LumWString path(u"a\\b");
    // Source and target are the same object, so pathAppend must not read its argument after
    // changing it, or the second half would come out wrong.
    path.pathAppend(path);
    EXPECT_TRUE(path.equals(LumWString(u"a\\b\\a\\b")));
}

TEST(LumPathTest, RootAndAssignedPaths) {
    EXPECT_TRUE(LumWString::rootPath().equals(LumWString(u"\\")));
    LumWString path;
    // assignPath normalises what it takes over: slashes turn into backslashes and the trailing
    // separator goes.
    path.assignPath(LumWString(u"x/y/"));
    EXPECT_TRUE(path.equals(LumWString(u"x\\y")));
}

TEST(LumPathTest, AbsoluteAndRelative) {
    // Absolute means a leading backslash or an ASCII letter followed by a colon, with or without
    // anything behind it.
    for (const char16_t* absolute : {u"\\x", u"c:", u"Z:\\a", u"\\"})
        EXPECT_TRUE(LumWString(absolute).isAbsolutePath()) << LumWString(absolute).utf8();
    for (const char16_t* relative : {u"x", u"1:\\a", u"", u".\\a", u"/x", u"\u00E9:x"})
        EXPECT_TRUE(LumWString(relative).isRelativePath()) << LumWString(relative).utf8();
}

// The replaced working directory outlives a single test, so TearDown passes null to bring the
// system's one back even when an assertion has ended the test early.
class MakeAbsoluteTest : public ::testing::Test {
protected:
    void TearDown() override { path_seam::setWorkingDirectory(nullptr); }
    // Takes a plain function pointer, so the lambdas given to it can't capture anything.
    static void workIn(bool (*fn)(LumWString*)) { path_seam::setWorkingDirectory(fn); }
};

TEST_F(MakeAbsoluteTest, AgainstADriveWorkingDirectory) {
    workIn([](LumWString* path) {
        *path = u"c:/w/v/";  // normalised before use
        return true;
    });
    struct Case {
        const char16_t* relative;
        const char16_t* absolute;
    };
    // Parent steps take directories off "c:\w\v" and single dots drop out: ".\..\.\x" loses "v"
    // and gives "c:\w\x". ".hidden" begins with a dot but is a name, not a step. "\keep" is
    // already absolute, so it stays as it is and gets no drive.
    const Case cases[] = {
        {u"..\\x", u"c:\\w\\x"},
        {u".\\x", u"c:\\w\\v\\x"},
        {u"x\\y", u"c:\\w\\v\\x\\y"},
        {u".\\..\\.\\x", u"c:\\w\\x"},
        {u"..\\..\\..\\..\\x", u"c:\\x"},  // never above the drive
        {u".hidden", u"c:\\w\\v\\.hidden"},
        {u"d:\\keep", u"d:\\keep"},
        {u"\\keep", u"\\keep"},
    };
    for (const Case& c : cases) {
        LumWString path(c.relative);
        EXPECT_TRUE(path.makeAbsolute());
        // makeAbsolute has changed path in place, so the message builds the input again from
        // c.relative.
        EXPECT_TRUE(path.equals(LumWString(c.absolute)))
            << LumWString(c.relative).utf8() << " gave " << path.utf8();
    }
}

TEST_F(MakeAbsoluteTest, AgainstTheSystemWorkingDirectory) {
    // Each parent step takes one directory off the working directory, so this reaches the root
    // only when the tests run in a directory nested no deeper than the number of steps here.
    LumWString path(u"..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\x");
    EXPECT_TRUE(path.makeAbsolute());
    EXPECT_TRUE(path.equals(LumWString(u"\\x")));  // never above the root
    path = u"scan.ply";
    EXPECT_TRUE(path.makeAbsolute());
    std::string os;
    ASSERT_TRUE(pathToOs(path, &os));
    // No replacement is set in this test, so the module and std::filesystem start from the same
    // directory.
    EXPECT_EQ(os, (std::filesystem::current_path() / "scan.ply").string());
}

TEST_F(MakeAbsoluteTest, WithoutAWorkingDirectoryThePathStays) {
    workIn([](LumWString*) { return false; });
    LumWString path(u"..\\x");
    // With no working directory to build on, makeAbsolute answers false, and the path must not be
    // left half changed.
    EXPECT_FALSE(path.makeAbsolute());
    EXPECT_TRUE(path.equals(LumWString(u"..\\x")));
}

TEST(LumPathTest, LinuxPathsThroughThePathOperations) {
    // A user's file, made absolute, renamed and handed back.
    LumWString path = modulePath("/home/u/scans/scan.ply");
    // modulePath has turned the slashes into backslashes; with "/home" kept as it was,
    // isAbsolutePath would answer false.
    EXPECT_TRUE(path.isAbsolutePath());
    EXPECT_TRUE(path.pathFileName(false).equals(LumWString(u"scan")));
    path.setPathExtension(LumWString(u"qpx"));
    std::string os;
    ASSERT_TRUE(pathToOs(path, &os));
    EXPECT_EQ(os, "/home/u/scans/scan.qpx");
    ASSERT_TRUE(pathToOs(path.pathDirectory().pathAppended("out.ac"), &os));
    EXPECT_EQ(os, "/home/u/scans/out.ac");
    // A path of separators only keeps one when normalised. Were it emptied, pathToOs would refuse
    // it, as it does an empty path.
    ASSERT_TRUE(pathToOs(LumWString::normalizedPathCopy(modulePath("/")), &os));
    EXPECT_EQ(os, "/");
}

TEST(LumPathTest, PrintedPathsCompleteABareDrive) {
    std::ostringstream out;
    LumWString(u"c:").printPath(out);
    out << ' ';
    LumWString(u"a\\b").printPath(out);
    EXPECT_EQ(out.str(), "c:\\ a\\b");
}

TEST(LumPathTest, MakeDirectory) {
    TempFolder dir;
    const LumWString made = modulePath(dir.file("new"));
    EXPECT_TRUE(made.makeDirectory());
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("new")));
    EXPECT_TRUE(made.makeDirectory());  // already there
    // Only the last directory is made; with its parent missing the call fails.
    EXPECT_FALSE(modulePath(dir.file("missing/child")).makeDirectory());
    EXPECT_FALSE(LumWString().makeDirectory());
    writeWhole(dir.file("file"), "x");
    EXPECT_TRUE(modulePath(dir.file("file")).makeDirectory());  // exists, though not a directory
}

class HostPathTest : public HostTest {};

TEST_F(HostPathTest, SamePathFoldsCaseWhereTheHostDoes) {
    const LumWString a(u"C:\\Data\\Scan.PLY"), b(u"c:\\data\\scan.ply");
    // Without a string service the comparison is exact. This early call must not fix that answer:
    // the same pair has to compare equal as soon as the service is added below.
    EXPECT_TRUE(a.differentPath(b));
    host().addService(INaxStrSupport::kInterfaceName, new StandInStrSupport);
    EXPECT_TRUE(a.samePath(b));
    EXPECT_TRUE(a.differentPath(LumWString(u"c:\\data\\scan.ply2")));
}

TEST_F(HostPathTest, TempDirectoryComesFromTheHost) {
    EXPECT_TRUE(tempDirectory().isEmpty());
    // The look-up is made once: a service added later is not seen...
    auto* dirs = new StandInDirService;
    host().addService(INaxDirService::kInterfaceName, dirs);
    EXPECT_TRUE(tempDirectory().isEmpty());
    // ...until the cached look-ups are reset.
    module_seam::resetCachedLookups();
    // Only the look-up of the service is cached, not the directory it names: setting and then
    // removing "temp" shows at the next call, with no further reset.
    ASSERT_TRUE(dirs->setDirectory("temp", "/var/scratch"));
    EXPECT_TRUE(tempDirectory().equals(LumWString(u"\\var\\scratch")));
    dirs->removeDirectory("temp");
    EXPECT_TRUE(tempDirectory().isEmpty());
}

}  // namespace
