// The safe output file: a committed file holds every byte (with patched
// fields), and every failure (missing or unwritable folder, a name too long,
// a write that fails midway) leaves no file and no temporary behind and an
// existing target as it was; its temporary file is on the host's list of
// temporary files while it exists.

#include "data/io/safe_output_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "file_test_support.h"
#include "host/io/temporary_file_list.h"
#include "host_api/itemporary_files.h"
#include "support/fifo_peer.h"
#include "support/host_fixture.h"
#include "support/unwritable_folder.h"

namespace {

// The names in a folder.
std::vector<std::string> entries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

TEST(SafeOutputFile, CommitsEveryByteWithPatchedFields) {
    TempFolder dir;
    const std::string target = dir.file("out.bin");
    SafeOutputFile file;
    ASSERT_TRUE(file.open(modulePath(target)));
    ASSERT_TRUE(file.write("head:", 5));
    const int64_t field = file.tell();
    ASSERT_TRUE(file.write("....", 4));
    const std::string big(200000, 'x');  // past the buffer
    ASSERT_TRUE(file.write(big.data(), big.size()));
    ASSERT_TRUE(file.writeU16LE(0x0102));
    const int64_t end = file.tell();
    ASSERT_TRUE(file.seek(field));
    ASSERT_TRUE(file.write("PTCH", 4));
    ASSERT_TRUE(file.seek(end));
    ASSERT_TRUE(file.write("!", 1));
    // Nothing is visible under the target's name before the commit.
    EXPECT_FALSE(std::filesystem::exists(target));
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(readWhole(target), "head:PTCH" + big + "\x02\x01!");
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"out.bin"});
}

TEST(SafeOutputFile, DiscardKeepsTheExistingTargetAndItsPermissions) {
    TempFolder dir;
    const std::string target = dir.file("keep.bin");
    writeWhole(target, "old contents");
    ::chmod(target.c_str(), 0640);
    {
        SafeOutputFile file;
        ASSERT_TRUE(file.open(modulePath(target)));
        ASSERT_TRUE(file.write("new", 3));
    }  // not committed
    EXPECT_EQ(readWhole(target), "old contents");
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"keep.bin"});

    SafeOutputFile file;
    ASSERT_TRUE(file.open(modulePath(target)));
    ASSERT_TRUE(file.write("new", 3));
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(readWhole(target), "new");
    struct stat info;
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

// A finished file is complete and waits for its commit without a
// descriptor (a step commits many together): in a child limited to a few
// descriptors, 64 files are finished, then committed; one that is
// discarded instead leaves nothing, and none takes more bytes.
TEST(SafeOutputFile, FinishedFilesWaitForTheirCommitWithoutADescriptor) {
    TempFolder dir;
    writeWhole(dir.file("f0.bin"), "old");
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        const int lowest = ::dup(0);
        struct rlimit limit = {static_cast<rlim_t>(lowest + 4), static_cast<rlim_t>(lowest + 4)};
        if (lowest < 0 || ::setrlimit(RLIMIT_NOFILE, &limit) != 0) ::_exit(3);
        std::vector<std::unique_ptr<SafeOutputFile>> files;
        for (int i = 0; i < 64; ++i) {
            files.push_back(std::make_unique<SafeOutputFile>());
            const std::string text = "file " + std::to_string(i);
            if (!files.back()->open(modulePath(dir.file("f" + std::to_string(i) + ".bin"))) ||
                !files.back()->write(text.data(), text.size()) || !files.back()->finish())
                ::_exit(2);
            if (files.back()->write("more", 4) || !files.back()->finish()) ::_exit(1);
        }
        files[0]->discard();
        for (int i = 1; i < 64; ++i)
            if (!files[static_cast<size_t>(i)]->commit()) ::_exit(1);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(readWhole(dir.file("f0.bin")), "old");
    for (int i = 1; i < 64; ++i)
        EXPECT_EQ(readWhole(dir.file("f" + std::to_string(i) + ".bin")),
                  "file " + std::to_string(i));
    EXPECT_EQ(entries(dir.path()).size(), 64u);
}

// The temporary file is on the host's list of temporary files
// ("ITemporaryFiles") for as long as it exists: the list removes it while
// the file is written or waits finished for its commit (what the program's
// second Ctrl+C does), and a commit or a discard takes it off. Without the
// service the file is written all the same.
TEST(SafeOutputFile, ItsTemporaryFileIsOnTheHostsListWhileItExists) {
    TempFolder dir;
    const std::string target = dir.file("out.bin");
    // The temporary file in the folder ("" when there is none).
    const auto temporary = [&] {
        for (const std::string& name : entries(dir.path()))
            if (name.rfind(".cloudops-", 0) == 0) return dir.file(name);
        return std::string();
    };
    enum class End { Commit, Discard, ListEmptied, ListEmptiedOnceFinished };
    for (const bool offered : {true, false}) {
        ScopedHost scoped;
        if (!offered) scoped.host().removeService(ITemporaryFiles::kInterfaceName);
        for (const End end :
             {End::Commit, End::Discard, End::ListEmptied, End::ListEmptiedOnceFinished}) {
            SCOPED_TRACE(std::to_string(offered) + " " + std::to_string(static_cast<int>(end)));
            writeWhole(target, "old");
            SafeOutputFile file;
            ASSERT_TRUE(file.open(modulePath(target)));
            const std::string listed = temporary();
            ASSERT_FALSE(listed.empty());
            EXPECT_EQ(TemporaryFileList::holds(listed), offered);
            ASSERT_TRUE(file.write("new", 3));
            if (end == End::ListEmptiedOnceFinished) {
                ASSERT_TRUE(file.finish());
                EXPECT_EQ(TemporaryFileList::holds(listed), offered);
            }
            switch (end) {
                case End::Commit:
                    EXPECT_TRUE(file.commit());
                    break;
                case End::Discard:
                    file.discard();
                    break;
                case End::ListEmptied:
                case End::ListEmptiedOnceFinished:
                    TemporaryFileList::removeAll();
                    // Without the service the file stays and is committed.
                    EXPECT_EQ(file.commit(), !offered);
                    break;
            }
            EXPECT_FALSE(TemporaryFileList::holds(listed));
            EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"out.bin"});
            const bool replaced = end == End::Commit || (!offered && end != End::Discard);
            EXPECT_EQ(readWhole(target), replaced ? "new" : "old");
        }
    }
}

TEST(SafeOutputFile, RefusesFoldersItCannotWriteAndNamesTooLong) {
    TempFolder dir;
    writeWhole(dir.file("plain"), "a file, not a folder");
    struct Case {
        const char* what;
        std::string path;
        std::string reason;  // as the system says it
    };
    const Case cases[] = {
        {"missing folder", dir.file("missing/out.bin"), std::strerror(ENOENT)},
        {"not a folder", dir.file("plain/out.bin"), std::strerror(ENOTDIR)},
        {"name too long", dir.file(std::string(300, 'n') + ".bin"), std::strerror(ENAMETOOLONG)},
        {"target is a folder", dir.path(), "Is a folder"},
    };
    for (const Case& c : cases) {
        SafeOutputFile file;
        const bool opened = file.open(modulePath(c.path));
        const bool written = opened && file.write("data", 4) && file.commit();
        EXPECT_FALSE(written) << c.what;
        EXPECT_EQ(file.reason(), c.reason) << c.what;
        EXPECT_FALSE(file.write("more", 4)) << c.what;
        EXPECT_EQ(file.reason(), c.reason) << c.what << ": the first failure's reason stays";
        EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"plain"}) << c.what;
    }
}

// Also as the superuser: the checks run where the folder cannot be written
// (unwritable_folder.h).
TEST(SafeOutputFile, RefusesAReadOnlyFolder) {
    TempFolder dir;
    const std::string folder = dir.file("ro");
    std::filesystem::create_directory(folder);
    const UnwritableFolderRun run = inUnwritableFolder(dir.path(), folder, [&](int error) {
        std::string failures;
        SafeOutputFile file;
        if (file.open(modulePath(folder + "/out.bin"))) failures += "opened in the folder; ";
        if (file.reason() != std::strerror(error)) failures += "said '" + file.reason() + "'; ";
        if (!entries(folder).empty()) failures += "left an entry in the folder; ";
        // A file the user may not write is kept, not replaced (a read-only
        // mount leaves only the folder to test).
        if (error == EACCES) {
            const std::string locked = dir.file("locked.bin");
            writeWhole(locked, "kept");
            ::chmod(locked.c_str(), 0444);
            if (file.open(modulePath(locked))) failures += "opened a read-only file; ";
            if (readWhole(locked) != "kept") failures += "changed the read-only file; ";
        }
        return failures;
    });
    if (!run.ran) GTEST_SKIP() << "no way to make a folder unwritable here";
    EXPECT_EQ(run.failures, "");
    EXPECT_TRUE(entries(folder).empty());
}

// A write that fails midway (the file-size limit reached, in a child
// process that ignores SIGXFSZ) fails the commit and leaves the old target.
TEST(SafeOutputFile, AWriteThatFailsMidwayLeavesTheTargetAsItWas) {
    TempFolder dir;
    const std::string target = dir.file("limited.bin");
    writeWhole(target, "before");
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        SafeOutputFile file;
        if (!file.open(modulePath(target))) ::_exit(2);
        const std::string block(100000, 'z');
        const bool written = file.write(block.data(), block.size()) && file.commit();
        ::_exit(written ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write past the limit must fail";
    EXPECT_EQ(readWhole(target), "before");
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"limited.bin"});
}

// Only a regular file is replaced: through a link its file is (the link
// stays), while a FIFO or a character device, named through a link, gets
// the bytes (fields filled in as in a file) and stays what it is.
TEST(SafeOutputFile, ReplacesOnlyRegularFilesAndWritesIntoFifosAndDevices) {
    TempFolder dir;
    writeWhole(dir.file("real.bin"), "old");
    ASSERT_EQ(::mkfifo(dir.file("p.bin").c_str(), 0600), 0);
    // A device of /dev/null's numbers in the test's folder, else a FIFO.
    const bool device = makeNullDevice(dir.file("null.bin"));
    if (!device) {
        ASSERT_EQ(::mkfifo(dir.file("null.bin").c_str(), 0600), 0);
    }
    for (const char* name : {"real.bin", "p.bin", "null.bin"})
        ASSERT_EQ(::symlink(name, dir.file(std::string("to-") + name).c_str()), 0);
    const auto write = [](const std::string& path) {
        SafeOutputFile file;
        if (!file.open(modulePath(path)) || !file.write("head:", 5)) return false;
        const int64_t field = file.tell();
        const std::string big(100000, 'x');  // past the buffer
        return file.write("....", 4) && file.write(big.data(), big.size()) && file.seek(field) &&
               file.write("PTCH", 4) && file.seek(field + 4 + 100000) && file.write("!", 1) &&
               file.commit();
    };
    const std::string expected = "head:PTCH" + std::string(100000, 'x') + "!";
    EXPECT_TRUE(write(dir.file("to-real.bin")));
    EXPECT_EQ(readWhole(dir.file("real.bin")), expected);
    for (const char* name : {"to-p.bin", "to-null.bin"}) {
        SCOPED_TRACE(name);
        const bool fifo = name == std::string("to-p.bin") || !device;
        std::unique_ptr<FifoPeer> reader = fifo ? FifoPeer::reader(dir.file(name)) : nullptr;
        EXPECT_TRUE(write(dir.file(name)));
        if (reader) {
            EXPECT_TRUE(reader->stop() == expected);
        }
    }
    struct stat info;
    for (const char* name : {"to-real.bin", "to-p.bin", "to-null.bin"}) {
        ASSERT_EQ(::lstat(dir.file(name).c_str(), &info), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode)) << name;
    }
    ASSERT_EQ(::lstat(dir.file("p.bin").c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    ASSERT_EQ(::lstat(dir.file("null.bin").c_str(), &info), 0);
    EXPECT_TRUE(device ? S_ISCHR(info.st_mode) : S_ISFIFO(info.st_mode));
    EXPECT_EQ(entries(dir.path()).size(), 6u);
}

}  // namespace
