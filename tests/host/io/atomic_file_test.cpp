// Writing all or nothing: a committed file appears whole, a failed or
// abandoned one leaves the target as it was and no temporary file behind.

#include "host/io/atomic_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "scan_io_fixture.h"
#include "support/unwritable_folder.h"

namespace {

using AtomicFileTest = ScanIoTest;

TEST_F(AtomicFileTest, CommitReplacesTheTargetAndLeavesNothingElse) {
    const std::string target = writeFile("scan.ply", "old contents");
    AtomicFile file(target);
    ASSERT_TRUE(file.open()) << file.error();
    // Larger than the buffer, so that it is written in several parts.
    const std::string big(3 * 1024 * 1024 + 17, 'x');
    ASSERT_TRUE(file.write(big));
    ASSERT_TRUE(file.write("end"));
    EXPECT_EQ(readFile(target), "old contents");  // untouched until commit
    ASSERT_TRUE(file.commit()) << file.error();
    EXPECT_EQ(readFile(target), big + "end");
    EXPECT_EQ(entries(), std::set<std::string>{"scan.ply"});
}

TEST_F(AtomicFileTest, AbandonedWriteLeavesNothing) {
    {
        AtomicFile file(path("new.ply"));
        ASSERT_TRUE(file.open());
        ASSERT_TRUE(file.write("partial"));
    }
    EXPECT_TRUE(entries().empty());
}

TEST_F(AtomicFileTest, FailedWriteKeepsTheExistingFile) {
    const std::string target = writeFile("scan.ply", "old contents");
    AtomicFile file(target);
    ASSERT_TRUE(file.open());
    {
        FileSizeLimit limit(64 * 1024);
        const std::string big(2 * 1024 * 1024, 'x');
        file.write(big);
        EXPECT_FALSE(file.commit());
    }
    EXPECT_EQ(file.error().rfind(target + ": write failed: ", 0), 0u) << file.error();
    EXPECT_EQ(readFile(target), "old contents");
    EXPECT_EQ(entries(), std::set<std::string>{"scan.ply"});
}

TEST_F(AtomicFileTest, FailedWriteLeavesNoNewFile) {
    AtomicFile file(path("new.ply"));
    ASSERT_TRUE(file.open());
    {
        FileSizeLimit limit(1024);
        file.write(std::string(2 * 1024 * 1024, 'x'));
        EXPECT_FALSE(file.commit());
    }
    EXPECT_TRUE(entries().empty());
}

TEST_F(AtomicFileTest, RenameOntoADirectoryFailsCleanly) {
    const std::string target = path("taken");
    ASSERT_EQ(::mkdir(target.c_str(), 0755), 0);
    AtomicFile file(target);
    ASSERT_TRUE(file.open());
    file.write("data");
    EXPECT_FALSE(file.commit());
    EXPECT_EQ(file.error().rfind(target + ": cannot rename ", 0), 0u) << file.error();
    EXPECT_EQ(entries(), std::set<std::string>{"taken"});
}

TEST_F(AtomicFileTest, MissingDirectoryIsReported) {
    const std::string target = path("no/such/dir/scan.ply");
    AtomicFile file(target);
    EXPECT_FALSE(file.open());
    EXPECT_EQ(file.error(), target + ": cannot create a temporary file in " + path("no/such/dir") +
                                ": No such file or directory");
    EXPECT_FALSE(file.commit());
}

// Also as the superuser: the checks run where the directory cannot be
// written (unwritable_folder.h).
TEST_F(AtomicFileTest, ReadOnlyDirectoryIsReportedAndKeepsTheFile) {
    const std::string target = writeFile("scan.ply", "old contents");
    const UnwritableFolderRun run = inUnwritableFolder(dir_, dir_, [&](int error) {
        AtomicFile file(target);
        if (file.open()) return std::string("opened");
        // Through a read-only mount the file itself cannot be written: it
        // is refused before the directory is tried.
        const std::string expected = error == EROFS
                                         ? target + ": the file is read-only; it was not replaced"
                                         : target + ": cannot create a temporary file in " + dir_ +
                                               ": " + std::strerror(error);
        return file.error() == expected ? std::string()
                                        : "reported '" + file.error() + "', not '" + expected + "'";
    });
    if (!run.ran) GTEST_SKIP() << "no way to make a directory unwritable here";
    EXPECT_EQ(run.failures, "");
    EXPECT_EQ(readFile(target), "old contents");
    EXPECT_EQ(entries(), std::set<std::string>{"scan.ply"});
}

TEST_F(AtomicFileTest, ReplacedFileKeepsItsPermissions) {
    const std::string target = writeFile("scan.ply", "old");
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    AtomicFile file(target);
    ASSERT_TRUE(file.open());
    file.write("new");
    ASSERT_TRUE(file.commit());
    struct stat info;
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(AtomicFileTest, NameWithoutDirectoryWritesInTheWorkingDirectory) {
    const std::string cwd = std::filesystem::current_path().string();
    std::filesystem::current_path(dir_);
    AtomicFile file("plain.xyz");
    const bool opened = file.open();
    if (opened) file.write("1 2 3\n");
    const bool committed = opened && file.commit();
    std::filesystem::current_path(cwd);
    ASSERT_TRUE(committed) << file.error();
    EXPECT_EQ(readFile(path("plain.xyz")), "1 2 3\n");
    EXPECT_EQ(entries(), std::set<std::string>{"plain.xyz"});
}

TEST_F(AtomicFileTest, WritesThroughSymbolicLinksToTheirTarget) {
    // A relative link, a link from another directory, a chain of two, and a
    // link to a file not there yet: each replaces (or creates) the file at
    // the chain's end, beside it, and stays a link.
    const std::string target = writeFile("scan.ply", "old");
    ASSERT_EQ(::mkdir(path("sub").c_str(), 0755), 0);
    ASSERT_EQ(::symlink("scan.ply", path("near.ply").c_str()), 0);
    ASSERT_EQ(::symlink("../near.ply", path("sub/far.ply").c_str()), 0);
    ASSERT_EQ(::symlink(path("later.ply").c_str(), path("dangling.ply").c_str()), 0);
    const struct {
        std::string link;
        std::string reached;
    } cases[] = {
        {"near.ply", "scan.ply"}, {"sub/far.ply", "scan.ply"}, {"dangling.ply", "later.ply"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        AtomicFile file(path(c.link));
        ASSERT_TRUE(file.open()) << file.error();
        file.write("new " + c.link);
        ASSERT_TRUE(file.commit()) << file.error();
        struct stat info;
        ASSERT_EQ(::lstat(path(c.link).c_str(), &info), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode));
        EXPECT_EQ(readFile(path(c.reached)), "new " + c.link);
    }
    EXPECT_EQ(entries(),
              (std::set<std::string>{"dangling.ply", "later.ply", "near.ply", "scan.ply", "sub"}));
    ASSERT_EQ(::symlink("loop.ply", path("loop.ply").c_str()), 0);
    AtomicFile loop(path("loop.ply"));
    EXPECT_FALSE(loop.open());
    EXPECT_EQ(loop.error(),
              path("loop.ply") + ": cannot follow the symbolic link: " + std::strerror(ELOOP));
}

TEST_F(AtomicFileTest, RefusesToReplaceAReadOnlyFile) {
    const std::string target = writeFile("scan.ply", "old contents");
    ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
    ASSERT_EQ(::symlink("scan.ply", path("link.ply").c_str()), 0);
    for (const std::string& name : {target, path("link.ply")}) {
        AtomicFile file(name);
        EXPECT_FALSE(file.open());
        EXPECT_EQ(file.error(), name + ": the file is read-only; it was not replaced");
        EXPECT_FALSE(file.commit());
    }
    EXPECT_EQ(readFile(target), "old contents");
    EXPECT_EQ(entries(), (std::set<std::string>{"link.ply", "scan.ply"}));
}

TEST_F(AtomicFileTest, CancelledWriteLeavesTheTargetAndNoTemporaryFile) {
    const std::string target = writeFile("scan.ply", "old contents");
    // Cancelled while blocks are written, and at the last check before the
    // rename (a file smaller than one block).
    for (const std::size_t size : {std::size_t{5} << 20, std::size_t{10}}) {
        SCOPED_TRACE(size);
        int asked = 0;
        AtomicFile file(target);
        file.setCancelCheck([&] { return ++asked == 2 || size == 10; });
        ASSERT_TRUE(file.open());
        file.write(std::string(size, 'x'));
        EXPECT_FALSE(file.commit());
        EXPECT_EQ(file.error(), target + ": interrupted; not written");
        EXPECT_EQ(readFile(target), "old contents");
        EXPECT_EQ(entries(), std::set<std::string>{"scan.ply"});
    }
}

TEST_F(AtomicFileTest, TemporaryFilesCanBeRemovedAtOnce) {
    // What a signal handler does before the process ends: no partial file
    // is left, and the target is as it was.
    const std::string target = writeFile("scan.ply", "old contents");
    AtomicFile first(target);
    AtomicFile second(path("other.ply"));
    ASSERT_TRUE(first.open());
    ASSERT_TRUE(second.open());
    first.write(std::string(3 << 20, 'x'));
    EXPECT_EQ(entries().size(), 3u);
    AtomicFile::removeTemporaryFiles();
    EXPECT_EQ(entries(), std::set<std::string>{"scan.ply"});
    EXPECT_FALSE(first.commit());
    EXPECT_EQ(readFile(target), "old contents");
}

}  // namespace
