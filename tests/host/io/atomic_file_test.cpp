// Writing all or nothing: a committed file appears whole, a failed or
// abandoned one leaves the target as it was and no temporary file behind.

#include "host/io/atomic_file.h"
#include "host/io/scratch_folder.h"
#include "host/io/temporary_file_list.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "scan_io_fixture.h"
#include "support/fifo_peer.h"
#include "support/temp_files.h"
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

TEST_F(AtomicFileTest, RefusesAFolderBeforeWritingAnything) {
    ASSERT_EQ(::mkdir(path("taken").c_str(), 0755), 0);
    ASSERT_EQ(::symlink("taken", path("link").c_str()), 0);
    for (const std::string& target : {path("taken"), path("link")}) {
        AtomicFile file(target);
        EXPECT_FALSE(file.open());
        EXPECT_EQ(file.error(), target + ": is a folder; nothing was written");
        EXPECT_FALSE(file.commit());
    }
    EXPECT_EQ(entries(), (std::set<std::string>{"link", "taken"}));
    EXPECT_TRUE(std::filesystem::is_empty(path("taken")));
}

// A FIFO or a character device, named through a link, is written into as it
// stands: no temporary file, and the node stays what it was.
TEST_F(AtomicFileTest, WritesIntoAFifoOrADeviceInPlace) {
    ASSERT_EQ(::mkfifo(path("p.ply").c_str(), 0600), 0);
    // A device of /dev/null's numbers in the test's folder, else a FIFO.
    const bool device = makeNullDevice(path("null.ply"));
    if (!device) {
        ASSERT_EQ(::mkfifo(path("null.ply").c_str(), 0600), 0);
    }
    ASSERT_EQ(::symlink("p.ply", path("to-p.ply").c_str()), 0);
    ASSERT_EQ(::symlink("null.ply", path("to-null.ply").c_str()), 0);
    const std::string big(3 * 1024 * 1024 + 17, 'x');  // several blocks
    for (const char* name : {"to-p.ply", "to-null.ply"}) {
        SCOPED_TRACE(name);
        const bool fifo = name == std::string("to-p.ply") || !device;
        std::unique_ptr<FifoPeer> reader = fifo ? FifoPeer::reader(path(name)) : nullptr;
        AtomicFile file(path(name));
        ASSERT_TRUE(file.open()) << file.error();
        EXPECT_EQ(entries().size(), 4u);  // no temporary file
        file.write(big);
        EXPECT_TRUE(file.commit()) << file.error();
        if (reader) {
            EXPECT_TRUE(reader->stop() == big);
        }
    }
    struct stat info;
    ASSERT_EQ(::lstat(path("p.ply").c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    ASSERT_EQ(::lstat(path("null.ply").c_str(), &info), 0);
    EXPECT_TRUE(device ? S_ISCHR(info.st_mode) : S_ISFIFO(info.st_mode));

    // Stopped without a reader, and after part of the file went out.
    int asked = 0;
    AtomicFile waiting(path("p.ply"));
    waiting.setCancelCheck([&] { return ++asked == 3; });
    EXPECT_FALSE(waiting.open());
    EXPECT_EQ(waiting.error(), path("p.ply") + ": interrupted; not written");
    std::unique_ptr<FifoPeer> reader = FifoPeer::reader(path("p.ply"));
    bool armed = false;
    asked = 0;
    AtomicFile stopped(path("p.ply"));
    stopped.setCancelCheck([&] { return armed && ++asked == 3; });
    ASSERT_TRUE(stopped.open());
    armed = true;  // the third question comes inside the first block
    stopped.write(big);
    EXPECT_FALSE(stopped.commit());
    EXPECT_EQ(stopped.error(), path("p.ply") + ": interrupted; " + AtomicFile::kPartlyStreamed);
    bool complete = false;
    const std::string part = reader->stop(&complete);
    EXPECT_TRUE(complete);
    EXPECT_GT(part.size(), 0u);
    EXPECT_LT(part.size(), big.size());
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

// Files of one group appear together at the group's commit; a group
// dropped before it leaves every target as it was and no temporary file.
TEST_F(AtomicFileTest, GroupedFilesAppearTogetherOrNotAtAll) {
    const std::string first = writeFile("first.ply", "old contents");
    const std::string second = path("second.ply");
    for (const bool committed : {false, true}) {
        SCOPED_TRACE(committed);
        // The group dropped last round left nothing of its files.
        EXPECT_EQ(entries(), std::set<std::string>{"first.ply"});
        EXPECT_EQ(readFile(first), "old contents");
        AtomicFileGroup group;
        for (const std::string& target : {first, second}) {
            AtomicFile file(target);
            file.setGroup(&group);
            ASSERT_TRUE(file.open());
            ASSERT_TRUE(file.write("new " + target));
            ASSERT_TRUE(file.commit()) << file.error();
        }
        EXPECT_EQ(group.size(), 2u);
        EXPECT_EQ(entries().size(), 3u) << "first.ply and two temporary files";
        if (!committed) continue;
        ASSERT_TRUE(group.commit()) << group.error();
        EXPECT_EQ(group.committed(), 2u);
        EXPECT_EQ(readFile(first), "new " + first);
        EXPECT_EQ(readFile(second), "new " + second);
    }
    EXPECT_EQ(entries(), (std::set<std::string>{"first.ply", "second.ply"}));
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
    TemporaryFileList::removeAll();
    EXPECT_EQ(entries(), std::set<std::string>{"scan.ply"});
    EXPECT_FALSE(first.commit());
    EXPECT_EQ(readFile(target), "old contents");
}

// The pages of `path` in the page cache (mincore over a mapping of the
// file); -1 when that cannot be told.
long cachedPages(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info;
    if (fd < 0 || ::fstat(fd, &info) != 0 || info.st_size == 0) {
        if (fd >= 0) ::close(fd);
        return -1;
    }
    const auto size = static_cast<std::size_t>(info.st_size);
    void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    if (mapped == MAP_FAILED) return -1;
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    std::vector<unsigned char> resident((size + pageSize - 1) / pageSize);
    long count = -1;
    if (::mincore(mapped, size, resident.data()) == 0) {
        count = 0;
        for (const unsigned char page : resident)
            count += page & 1;
    }
    ::munmap(mapped, size);
    return count;
}

// A file written, flushed to disk and read back: all of it cached.
std::string cachedFile(const std::string& path) {
    std::ofstream(path, std::ios::binary) << std::string(1 << 20, 'x');
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        char block[65536];
        while (::read(fd, block, sizeof block) > 0) {
        }
        ::close(fd);
    }
    return path;
}

// A file about to be replaced gives back its cached pages when its
// replacement is opened, so that the new file's pages reuse them: the files
// of a save of several objects are renamed together once all are written,
// and every replaced file's pages would otherwise stay until then, the new
// ones taken from memory not used lately (on the virtual machines measured,
// the most costly to write into). A file system that keeps such pages
// (tmpfs) skips the test.
TEST_F(AtomicFileTest, ReplacingAFileGivesBackItsCachedPages) {
    const std::string control = cachedFile(path("control.ply"));
    const int fd = ::open(control.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
    if (cachedPages(control) != 0) GTEST_SKIP() << "the file system keeps the pages";
    const std::string target = cachedFile(path("scan.ply"));
    ASSERT_GT(cachedPages(target), 0);
    AtomicFileGroup group;
    AtomicFile file(target);
    file.setGroup(&group);
    ASSERT_TRUE(file.open());
    EXPECT_EQ(cachedPages(target), 0);
    ASSERT_TRUE(file.write("new"));
    ASSERT_TRUE(file.commit()) << file.error();
    EXPECT_EQ(readFile(target), std::string(1 << 20, 'x'));
    ASSERT_TRUE(group.commit()) << group.error();
    EXPECT_EQ(readFile(target), "new");
}

// The list of temporary files: a ticket takes off its own entry only (a
// second time, once its slot holds another file, it takes off nothing),
// a file that does not fit is not listed, and removeAll unlinks what is
// listed at that moment. An AtomicFile's temporary file is on it from its
// open until its commit.
TEST_F(AtomicFileTest, TemporaryFileListTicketsTakeOffTheirOwnEntry) {
    const std::string first = writeFile("first.tmp", "1");
    const std::string second = writeFile("second.tmp", "2");
    const std::int64_t ticket = TemporaryFileList::add(first.c_str());
    ASSERT_GE(ticket, 0);
    EXPECT_TRUE(TemporaryFileList::holds(first));
    TemporaryFileList::remove(ticket);
    EXPECT_FALSE(TemporaryFileList::holds(first));
    // The slot freed is taken again; the old ticket leaves it alone.
    const std::int64_t next = TemporaryFileList::add(second.c_str());
    ASSERT_GE(next, 0);
    TemporaryFileList::remove(ticket);
    EXPECT_TRUE(TemporaryFileList::holds(second));
    EXPECT_EQ(TemporaryFileList::add(std::string(TemporaryFileList::kMaxPath, 'x').c_str()), -1);
    TemporaryFileList::removeAll();
    EXPECT_EQ(entries(), std::set<std::string>{"first.tmp"});
    TemporaryFileList::remove(next);
    EXPECT_FALSE(TemporaryFileList::holds(second));
    TemporaryFileList::remove(-1);

    AtomicFile file(path("scan.ply"));
    ASSERT_TRUE(file.open());
    std::string temporary;
    for (const std::string& name : entries())
        if (name.rfind(".scan.ply.tmp-", 0) == 0) temporary = path(name);
    EXPECT_TRUE(TemporaryFileList::holds(temporary));
    ASSERT_TRUE(file.write("data"));
    ASSERT_TRUE(file.commit()) << file.error();
    EXPECT_FALSE(TemporaryFileList::holds(temporary));
}

// The files of a scratch folder are made new: a name taken meanwhile (a
// link planted in the folder) is refused, not written through.
TEST_F(AtomicFileTest, ScratchFolderFilesAreMadeNewAndEmpty) {
    ScratchFolder folder;
    bool made = false;
    {
        const TmpdirSetting here(dir_);
        made = folder.create();
    }
    ASSERT_TRUE(made) << folder.error();
    const std::string first = folder.newFile();
    struct stat info;
    ASSERT_EQ(::lstat(first.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode) && info.st_size == 0);
    ASSERT_EQ(::symlink(path("outside").c_str(), (folder.path() + "/part-2").c_str()), 0);
    EXPECT_EQ(folder.newFile(), "");
    EXPECT_EQ(folder.error(),
              folder.path() + "/part-2: cannot make a temporary file: " + std::strerror(EEXIST));
    folder.remove();
    EXPECT_TRUE(entries().empty());
}

}  // namespace
