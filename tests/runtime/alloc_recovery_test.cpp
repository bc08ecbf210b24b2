// The recovery path of lumRealloc and lumMalloc: the retry ladder, the spill
// to disk and the out-of-memory report (memory.log, the message, the end of
// the process), with the heap and the process end replaced through the seam.

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include "data/io/os_path.h"
#include "frame/lum_wstring.h"
#include "frame/query_context.h"
#include "host/services/recording_error_service.h"
#include "host/services/stand_in_dir_service.h"
#include "host/services/stand_in_mem_checker.h"
#include "host/services/stand_in_settings_store.h"
#include "host_api/igfx_renderer.h"
#include "numbered_buffer.h"
#include "runtime/fake_heap.h"
#include "runtime/lum_alloc.h"
#include "runtime/out_of_memory.h"
#include "support/host_fixture.h"
#include "support/temp_files.h"

namespace {

namespace fs = std::filesystem;

// Scripts heap failures through the FakeHeap limits and checks what lumReallocT and lumMalloc do
// next: which counts they try, how often they ask the memory manager, when the contents go to a
// file, and what the report leaves behind. RecoveryTest prepares the host, the settings and the
// two folders; ReportTest adds fixed memory figures and a renderer that counts its calls. A test
// sets the limits after its services are in place, makes the failing request, then reads the
// recorded counts, exits, messages and memory.log. The recorded exit returns to its caller, so a
// test can go on to check the state after a failure.
class CountingRenderer : public virtual IGfxRenderer {
public:
    // The cast selects the IGfxRenderer subobject, whose address can differ from that of the whole
    // object under virtual inheritance. A lookup by interface name must hand out that address.
    bool queryInterface(const char* name, void* context, bool) override {
        return queryInterfaceClass(name, context, this, className()) ||
               matchInterfaceName(name, context, static_cast<IGfxRenderer*>(this),
                                  IGfxRenderer::kInterfaceName);
    }
    const char* className() const override { return "CountingRenderer"; }
    // Counts calls instead of drawing. The tests compare this with resumed, so a report that
    // suspends drawing and forgets to resume it is noticed.
    int suspendDrawing() override { return ++suspended; }
    int resumeDrawing() override { return ++resumed; }
    void requestRedraw(int) override {}
    int suspended = 0;
    int resumed = 0;
};

// A file that cannot be opened reads as an empty string, so a missing memory.log makes the later
// find or comparison fail rather than this helper.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The spill files this process has open, as /proc shows them.
std::vector<std::string> openSpillFiles() {
    std::vector<std::string> found;
    // The directory stream has a descriptor of its own, which is listed too; its link names the fd
    // directory and does not match the pattern below.
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir) return found;
    while (dirent* entry = ::readdir(dir)) {
        const std::string link = std::string("/proc/self/fd/") + entry->d_name;
        char target[4096];
        const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
        // The entries "." and ".." are no links, so readlink fails on them and they are skipped
        // here.
        if (n <= 0) continue;
        // readlink writes no terminator. The call above was given one byte less than the array
        // holds, so this index stays inside it.
        target[n] = '\0';
        // A file that is unlinked but still open keeps its old path in the link, with " (deleted)"
        // after it, so it is found here although its directory no longer lists it.
        if (std::strstr(target, "/nax-")) found.push_back(target);
    }
    ::closedir(dir);
    return found;
}

class RecoveryTest : public HostTest {
protected:
    // The base class comes first because host() is used right after it. The fake heap goes in
    // last, so the allocations of the steps above it do not pass through it.
    void SetUp() override {
        HostTest::SetUp();
        store_ = new StandInSettingsStore;
        host().addService(IDataStore::kInterfaceName, store_);
        store_->setText("Directories/Logs Directory", logs_.path().c_str());
        store_->setText("Directories/Temp Directory", temp_.path().c_str());
        FakeHeap::install();
    }
    // Takes the steps of SetUp back in reverse: the real heap is in place again before the host is
    // torn down.
    void TearDown() override {
        FakeHeap::uninstall();
        HostTest::TearDown();
    }

    // Registers the manager with the host and returns the plain pointer, so that a test can set
    // its units and figures and read releaseCalls. The fixture itself does not delete it.
    FakeMemoryManager* addManager() {
        auto* manager = new FakeMemoryManager;
        host().addService(NaxMM::INaxMManager::kInterfaceName, manager);
        return manager;
    }
    // Registers the service and also turns on Memory/UseErrorService. Both are needed: with the
    // setting alone nothing is shown, and without the setting the message goes to memory.log or
    // the standard error.
    RecordingErrorService* addErrorService() {
        auto* errors = new RecordingErrorService;
        host().addService(INaxErrorService::kInterfaceName, errors);
        store_->setBool(0, "Memory/UseErrorService", true);
        return errors;
    }
    std::string memoryLog() const { return readFile(logs_.path() + "/memory.log"); }

    StandInSettingsStore* store_ = nullptr;
    // Two separate folders, so that a memory.log cannot upset the checks that temp_ holds no names
    // after a spill.
    TempFolder logs_{"logs"}, temp_{"temp"};
};

// ---- retry ladder -----------------------------------------------------------

TEST_F(RecoveryTest, LadderHalvesTheDistanceToTheMinimum) {
    // With 4-byte elements a limit of 240 bytes admits 60 elements, 100 bytes admit 25, and 80
    // bytes admit just the minimum of 20.
    struct Case {
        size_t fits;  // bytes the heap can still give
        std::vector<int> tried;
    };
    // Each failed count is replaced by the middle between it and the minimum, rounded down: (100 +
    // 20) / 2 = 60, then 40, 30, 25, (25 + 20) / 2 = 22, 21 and at last 20.
    const Case cases[] = {
        {240, {100, 60}},
        {100, {100, 60, 40, 30, 25}},
        {80, {100, 60, 40, 30, 25, 22, 21, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fits);
        int* buffer = numbered(10);
        // Reset comes after the buffer is made and before the limit is set, so each case starts
        // from fresh records and its own limit.
        FakeHeap::reset();
        FakeHeap::reallocLimit = c.fits;
        const int result = lumReallocT(buffer, 10, 20, 100);
        FakeHeap::reallocLimit = SIZE_MAX;
        EXPECT_EQ(FakeHeap::reallocCounts(4), c.tried);
        // The result is the count that went through, which is the last one tried. It can lie
        // anywhere from the minimum to the wanted count, so callers must use it and not the count
        // they asked for.
        EXPECT_EQ(result, c.tried.back());
        EXPECT_TRUE(keeps(buffer, 10));
        // The elements between the old count and the returned one must be zero, also when the
        // ladder stopped short of the wanted count.
        EXPECT_TRUE(zeroFrom(buffer, 10, result));
        lumFree(buffer);
    }
}

TEST_F(RecoveryTest, LadderAsksTheManagerFromTheThirdAttemptOn) {
    FakeMemoryManager* manager = addManager();
    int* buffer = numbered(10);
    FakeHeap::reallocLimit = 80;  // only the minimum fits
    EXPECT_EQ(lumReallocT(buffer, 10, 20, 100), 20);
    // Counts 30, 25, 22 and 21 each get two releases with a retry after each.
    EXPECT_EQ(manager->releaseCalls, 8);
    // 100, 60 and 40 are tried once each. From 30 on a failed count is tried again after each
    // release, three times in all, before the next lower one; 20 fits at its first try.
    EXPECT_EQ(FakeHeap::reallocCounts(4),
              (std::vector<int>{100, 60, 40, 30, 30, 30, 25, 25, 25, 22, 22, 22, 21, 21, 21, 20}));
    lumFree(buffer);
}

TEST_F(RecoveryTest, ReleasedMemoryLetsALargerCountThrough) {
    FakeMemoryManager* manager = addManager();
    // The first release lifts the limit. The count being tried at that moment, 30, then goes
    // through; the ladder does not climb back to 60 or 100.
    manager->onRelease = [] { FakeHeap::reallocLimit = SIZE_MAX; };
    int* buffer = numbered(10);
    FakeHeap::reallocLimit = 80;
    EXPECT_EQ(lumReallocT(buffer, 10, 20, 100), 30);
    EXPECT_EQ(manager->releaseCalls, 1);
    EXPECT_TRUE(keeps(buffer, 10));
    EXPECT_TRUE(zeroFrom(buffer, 10, 30));
    lumFree(buffer);
}

TEST_F(RecoveryTest, AManagerWithNothingToGiveIsAskedOnce) {
    FakeMemoryManager* manager = addManager();
    // With no units to release, the first request brings nothing, and the remaining counts 25, 22,
    // 21 and 20 are tried without asking again.
    manager->units = 0;
    int* buffer = numbered(10);
    FakeHeap::reallocLimit = 80;
    EXPECT_EQ(lumReallocT(buffer, 10, 20, 100), 20);
    EXPECT_EQ(manager->releaseCalls, 1);
    // The retry after the refusal is still made, then no more.
    EXPECT_EQ(FakeHeap::reallocCounts(4), (std::vector<int>{100, 60, 40, 30, 30, 25, 22, 21, 20}));
    lumFree(buffer);
}

TEST_F(RecoveryTest, MallocAsksTheManagerWhileItFails) {
    FakeMemoryManager* manager = addManager();
    manager->units = 3;
    FakeHeap::mallocLimit = 1000;
    int calls = 0;
    manager->onRelease = [&calls] {
        // The limit is lifted at the second release, so the first retry still fails and the second
        // succeeds. One of the three units is left over, and no exit may be recorded.
        if (++calls == 2) FakeHeap::mallocLimit = SIZE_MAX;
    };
    void* buffer = nullptr;
    EXPECT_EQ(lumMalloc(&buffer, 1, 5000), 5000);
    EXPECT_NE(buffer, nullptr);
    EXPECT_EQ(manager->releaseCalls, 2);
    EXPECT_TRUE(FakeHeap::exits().empty());
    lumFree(buffer);
}

// A manager that keeps giving units back without the allocation ever going
// through (its blocks loaded again as fast as they go) is asked no more
// often than the units it held, and a few times more; then the allocation
// fails.
TEST_F(RecoveryTest, MallocAsksAManagerThatNeverRunsOutABoundedNumberOfTimes) {
    FakeMemoryManager* manager = addManager();
    manager->units = 1000000;
    // The manager reports 5 units in use while it could go on releasing a million times. The
    // bounds below tie the number of requests to the former figure and leave room for a few extra.
    manager->coreInUse_ = 5;
    FakeHeap::mallocLimit = 1000;
    void* buffer = nullptr;
    EXPECT_EQ(lumMalloc(&buffer, 1, 5000), 0);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_GE(manager->releaseCalls, 5);
    EXPECT_LE(manager->releaseCalls, 20);
    EXPECT_EQ(FakeHeap::exits().size(), 1u);
}

// ---- spill to disk ------------------------------------------------------------

TEST_F(RecoveryTest, SpillMovesTheContentsThroughARemovedTemporaryFile) {
    const int current = 1000, minimum = 2000;
    int* buffer = numbered(current);
    std::vector<std::string> during;
    long long sizeDuring = -1;
    FakeHeap::onMalloc = [&](size_t bytes) {
        // Picks out the allocation of the new buffer, 4 * 2000 = 8000 bytes. At that moment the
        // contents must be in the file, so this is where the open files are looked at.
        if (bytes != size_t{4} * minimum) return;
        during = openSpillFiles();
        struct stat info;
        if (during.size() == 1) {
            // The file is already unlinked; its descriptor still reads.
            for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
                char target[4096];
                const ssize_t n = ::readlink(entry.path().c_str(), target, sizeof target - 1);
                // Several descriptors may be open; the one whose link equals the path found above
                // is the spill file. stat on the /proc entry follows it to the open file, which
                // works without a name in the directory.
                if (n > 0 && std::string(target, n) == during[0] &&
                    ::stat(entry.path().c_str(), &info) == 0)
                    sizeDuring = info.st_size;
            }
        }
    };
    // 4000 bytes hold the present 1000 elements and no more, so even the minimum of 2000 fails in
    // the ladder and the spill is what remains.
    FakeHeap::reallocLimit = size_t{4} * current;  // no growth at all

    EXPECT_EQ(lumReallocT(buffer, current, minimum, 4000), minimum);
    // The hook holds references to locals of this test and must not outlive them.
    FakeHeap::onMalloc = nullptr;

    ASSERT_EQ(during.size(), 1u);
    const std::regex name(temp_.path() + "/nax-[0-9a-f]{8}-[0-9a-f]{8}-temp \\(deleted\\)");
    EXPECT_TRUE(std::regex_match(during[0], name)) << during[0];
    // The file holds the 1000 old elements, 4000 bytes, and not the size of the new buffer.
    EXPECT_EQ(sizeDuring, 4 * current);
    EXPECT_TRUE(temp_.names().empty());
    // Once the call is back the descriptor must be closed too, otherwise each spill would keep its
    // disk space until the process ends.
    EXPECT_TRUE(openSpillFiles().empty());
    EXPECT_TRUE(keeps(buffer, current));
    EXPECT_TRUE(zeroFrom(buffer, current, minimum));
    EXPECT_TRUE(FakeHeap::exits().empty());
    lumFree(buffer);
}

// The system's form of a module path.
std::string osForm(const LumWString& path) {
    std::string os;
    EXPECT_TRUE(pathToOs(path, &os));
    return os;
}

// Walks through the sources of the directory in their order: the setting, then the host's
// temporary directory if the setting is empty or there is no settings store. The first eight hex
// digits of the name are the process id.
TEST_F(RecoveryTest, SpillFileNames) {
    const std::string name = "nax-[0-9a-f]{8}-[0-9a-f]{8}-temp";
    LumWString path;
    EXPECT_TRUE(lumMakeSpillFileName(path));
    EXPECT_TRUE(std::regex_match(osForm(path), std::regex(temp_.path() + "/" + name)))
        << osForm(path);
    char pid[16];
    std::snprintf(pid, sizeof pid, "%08x", static_cast<unsigned>(::getpid()));
    EXPECT_NE(osForm(path).find(std::string("/nax-") + pid + "-"), std::string::npos);
    // The setting is taken as it is: a trailing separator stays.
    store_->setText("Directories/Temp Directory", "/var/tmp/");
    lumMakeSpillFileName(path);
    EXPECT_TRUE(std::regex_match(osForm(path), std::regex("/var/tmp//" + name)));

    // Without the setting: the host's temporary directory.
    auto* dirs = new StandInDirService;
    host().addService(INaxDirService::kInterfaceName, dirs);
    ASSERT_TRUE(dirs->setDirectory("temp", "/srv/scratch"));
    store_->setText("Directories/Temp Directory", "");
    lumMakeSpillFileName(path);
    EXPECT_TRUE(
        std::regex_match(std::string(path.utf8()), std::regex(R"(\\srv\\scratch\\)" + name)))
        << path.utf8();
    host().removeService(IDataStore::kInterfaceName);
    lumMakeSpillFileName(path);
    EXPECT_TRUE(std::regex_match(osForm(path), std::regex("/srv/scratch/" + name)));

    // A bare drive gets its root before the name.
    ASSERT_TRUE(dirs->setDirectory("temp", "d:"));
    // "d:" alone would mean the current directory of that drive. The expected path therefore
    // starts with d: and two backslashes, one from the root and one put before the name.
    lumMakeSpillFileName(path);
    EXPECT_TRUE(std::regex_match(std::string(path.utf8()), std::regex(R"(d:\\\\)" + name)))
        << path.utf8();
}

TEST_F(RecoveryTest, SpillGoesToTheHostTemporaryDirectoryWithoutTheSetting) {
    TempFolder scratch("scratch");
    auto* dirs = new StandInDirService;
    host().addService(INaxDirService::kInterfaceName, dirs);
    ASSERT_TRUE(dirs->setDirectory("temp", scratch.path().c_str()));
    store_->setText("Directories/Temp Directory", "");
    std::vector<std::string> during;
    FakeHeap::onMalloc = [&](size_t bytes) {
        // 800 bytes is the minimum of 200 elements, so this is the allocation made while the
        // contents are in the file.
        if (bytes == 800) during = openSpillFiles();
    };
    int* buffer = numbered(100);
    FakeHeap::reallocLimit = 400;
    EXPECT_EQ(lumReallocT(buffer, 100, 200, 400), 200);
    FakeHeap::onMalloc = nullptr;
    ASSERT_EQ(during.size(), 1u);
    EXPECT_EQ(during[0].rfind(scratch.path() + "/nax-", 0), 0u) << during[0];
    EXPECT_TRUE(scratch.names().empty());
    EXPECT_TRUE(keeps(buffer, 100));
    lumFree(buffer);
}

TEST_F(RecoveryTest, SpillFileIsPrivateAndExclusive) {
    LumWString path;
    lumMakeSpillFileName(path);
    // The file is created with access for its owner alone and loses its name before the descriptor
    // is returned. The caller has to close the descriptor, which also frees the disk space.
    const int fd = lumOpenSpillFile(path);
    ASSERT_GE(fd, 0);
    struct stat info {};
    ASSERT_EQ(::fstat(fd, &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_nlink, 0u);  // no name left
    ::close(fd);
    // An existing file of that name is never opened.
    std::ofstream(osForm(path)) << "someone else's";
    // The temporary stream above is closed at the end of its statement, so the file and its text
    // are on disk when this call meets the taken name.
    EXPECT_EQ(lumOpenSpillFile(path), -1);
    EXPECT_EQ(readFile(osForm(path)), "someone else's");
}

TEST_F(RecoveryTest, SpillFailuresReportTheirCode) {
    // The file cannot be made (-1): the buffer stays as it was.
    RecordingErrorService* errors = addErrorService();
    // A directory that does not exist makes the creation of the spill file fail before the old
    // buffer is given up.
    store_->setText("Directories/Temp Directory", (temp_.path() + "/missing").c_str());
    int* buffer = numbered(100);
    FakeHeap::reallocLimit = 400;
    EXPECT_EQ(lumReallocT(buffer, 100, 200, 400), 0);
    ASSERT_EQ(FakeHeap::exits().size(), 1u);
    EXPECT_EQ(FakeHeap::exits()[0].code, -1);
    EXPECT_FALSE(FakeHeap::exits()[0].immediate);
    EXPECT_EQ(errors->count(), 1u);
    // The report names the minimum, 200 * 4 = 800 bytes, and not the wanted 400 elements, which
    // would be 1600.
    EXPECT_NE(memoryLog().find("attempted:            800b"), std::string::npos);
    EXPECT_TRUE(keeps(buffer, 100));

    // The new buffer cannot be had after the old one went to the file (-4).
    store_->setText("Directories/Temp Directory", temp_.path().c_str());
    FakeHeap::reset();
    FakeHeap::reallocLimit = 400;
    // One byte less than the 800 needed, so the spill itself succeeds and the allocation after it
    // fails.
    FakeHeap::mallocLimit = 799;
    EXPECT_EQ(lumReallocT(buffer, 100, 200, 400), 0);
    // The old buffer was released once its contents were in the file, so a caller must not go on
    // using a former copy of the pointer after a result of 0.
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(FakeHeap::exits().size(), 1u);
    // Reset cleared the recorded exits but not the error service, whose count still includes the
    // first part of the test.
    EXPECT_EQ(errors->count(), 2u);
    EXPECT_TRUE(temp_.names().empty());
}

// ---- the report -----------------------------------------------------------------

const char kLogWithManager[] =
    "attempted:         123456b\n"
    "\n"
    "system free:       512000k\n"
    "system total:     1024000k\n"
    "swap free:           2048k\n"
    "swap total:          4096k\n"
    "\n"
    "naxmm core now:      2400k\n"
    "naxmm core limit:   24000k\n"
    "naxmm swap now:       240k\n"
    "naxmm swap limit:  240000k\n"
    "\n";

// Expected for an attempted size of 0: the first line and the blank line after it are left out,
// and the manager's four lines shrink to one.
const char kLogWithoutManager[] =
    "system free:       512000k\n"
    "system total:     1024000k\n"
    "swap free:           2048k\n"
    "swap total:          4096k\n"
    "\n"
    "naxmm not available\n"
    "\n";

// Adds the host services whose figures and calls the report uses. The figures are set in bytes and
// logged in kilobytes, so 512000 * 1024 bytes must appear as 512000k.
class ReportTest : public RecoveryTest {
protected:
    void SetUp() override {
        RecoveryTest::SetUp();
        auto* checker = new StandInMemChecker;
        StandInMemChecker::Figures figures;
        figures.freePhysical = 512000ull * 1024;
        figures.totalPhysical = 1024000ull * 1024;
        figures.freeSwap = 2048ull * 1024;
        figures.totalSwap = 4096ull * 1024;
        checker->setFigures(figures);
        host().addService(IMemChecker::kInterfaceName, checker);
        renderer_ = new CountingRenderer;
        host().addService(IGfxRenderer::kInterfaceName, renderer_);
    }
    CountingRenderer* renderer_ = nullptr;
};

TEST_F(ReportTest, MemoryLogWithoutManager) {
    lumWriteMemoryLog(0);
    EXPECT_EQ(memoryLog(), kLogWithoutManager);
}

TEST_F(ReportTest, MemoryLogWithManager) {
    std::ofstream(logs_.path() + "/memory.log")
        << "an earlier, longer report that must not survive\n\n\n\n\n\n\n\n\n";
    FakeMemoryManager* manager = addManager();
    // The manager counts in units, which the log turns into kilobytes at 24k each: 100 units give
    // 2400k, 1000 give 24000k, 10 give 240k and 10000 give 240000k.
    manager->coreInUse_ = 100;
    manager->core = 1000;
    manager->swapNow = 10;
    manager->swapMax = 10000;
    lumWriteMemoryLog(123456);
    EXPECT_EQ(memoryLog(), kLogWithManager);  // replaces the earlier report
}

TEST_F(ReportTest, MemoryLogDirectoryIsNormalisedAndReachedThroughTheSystemForm) {
    fs::create_directories(logs_.path() + "/caf\xC3\xA9");
    const std::string cases[] = {logs_.path() + "/", logs_.path() + "//",
                                 logs_.path() + "/caf\xC3\xA9"};
    for (const std::string& directory : cases) {
        SCOPED_TRACE(directory);
        store_->setText("Directories/Logs Directory", directory.c_str());
        lumWriteMemoryLog(0);
        // One or two trailing separators must lead to the same file as none, so the expected path
        // is built from the folder without them.
        const std::string written =
            (directory.back() == '/' ? logs_.path() : directory) + "/memory.log";
        EXPECT_EQ(readFile(written), kLogWithoutManager);
        // The first two cases write to the same path. Without the removal the second could pass on
        // the file left by the first.
        fs::remove(written);
    }
}

TEST_F(ReportTest, MemoryLogIsNotWrittenWhereThePathHasNoSystemForm) {
    // 0xD800 is half of a surrogate pair without its partner, so the path cannot be converted to
    // the system's form.
    const char16_t broken[] = {u'/', u't', u'm', u'p', u'/', 0xD800, 0};
    store_->setString(0, "Directories/Logs Directory", LumWString::copyOf(broken));
    // The working directory may already hold such a file, so the test compares before and after
    // instead of expecting none.
    const bool before = fs::exists("memory.log");
    lumWriteMemoryLog(0);
    EXPECT_EQ(fs::exists("memory.log"), before);  // no empty directory in its place
    EXPECT_FALSE(fs::exists(logs_.path() + "/memory.log"));
}

TEST_F(ReportTest, FailedMallocReportsThroughTheErrorService) {
    RecordingErrorService* errors = addErrorService();
    FakeHeap::mallocLimit = 1 << 20;
    void* buffer = nullptr;
    EXPECT_EQ(lumMalloc(&buffer, 1000, 123456), 0);
    EXPECT_EQ(buffer, nullptr);

    // 1000 * 123456 = 123456000 bytes, well above the limit of 1 << 20. The number is wider than
    // the padding of its column and must be printed in full.
    EXPECT_NE(memoryLog().find("attempted:        123456000b\n\nsystem free:       512000k\n"),
              std::string::npos);
    const auto messages = errors->messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, kOutOfMemoryMessage);
    EXPECT_EQ(messages[0].kind, 1);
    EXPECT_EQ(messages[0].extra, "");
    EXPECT_EQ(renderer_->suspended, 1);
    // Drawing is suspended for the message and must be resumed afterwards, once each.
    EXPECT_EQ(renderer_->resumed, 1);
    ASSERT_EQ(FakeHeap::exits().size(), 1u);
    EXPECT_EQ(FakeHeap::exits()[0].code, -1);
}

// Without the error service setting the message takes a message box's
// place: after the figures in memory.log (the host names that file in its
// one line), or on the standard error where there is no memory.log.
TEST_F(ReportTest, WithoutTheErrorServiceSettingTheMessageFollowsTheMemoryLog) {
    const std::string box = std::string("Out of Memory\n") + kOutOfMemoryMessage + "\n";
    for (const bool withLog : {true, false}) {
        SCOPED_TRACE(withLog ? "a logs directory" : "no settings store");
        // Removing the store takes away the logs directory as well as the error service setting,
        // so the second round has neither a memory.log nor a service to use.
        if (!withLog) host().removeService(IDataStore::kInterfaceName);
        FakeHeap::mallocLimit = 1 << 20;
        void* buffer = nullptr;
        testing::internal::CaptureStderr();
        lumMalloc(&buffer, 1, 1 << 21);
        const std::string shown = testing::internal::GetCapturedStderr();
        EXPECT_EQ(shown, withLog ? "" : box);
        if (withLog) {
            const std::string log = memoryLog();
            EXPECT_NE(log.find("system total:"), std::string::npos) << log;
            ASSERT_GE(log.size(), box.size());
            // The message has to be the very end of the log, after the figures, because a reader
            // of the file should find the text last.
            EXPECT_EQ(log.substr(log.size() - box.size()), box);
        }
        // The recorded exits are not reset between the rounds, so they add up.
        EXPECT_EQ(FakeHeap::exits().size(), withLog ? 1u : 2u);
    }
}

TEST_F(ReportTest, SettingWithoutServiceShowsNothingButStillEnds) {
    store_->setBool(0, "Memory/UseErrorService", true);
    FakeHeap::mallocLimit = 1 << 20;
    void* buffer = nullptr;
    testing::internal::CaptureStderr();
    lumMalloc(&buffer, 1, 1 << 21);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // As nothing is shown, drawing is not suspended either; the log and the exit do not depend on
    // the message.
    EXPECT_EQ(renderer_->suspended, 0);
    EXPECT_EQ(FakeHeap::exits().size(), 1u);
    EXPECT_NE(memoryLog().find("attempted:"), std::string::npos);
}

// Codes from -5 to -1 belong to the message; -6 and 0 lie just outside. lumReportOrExit(-7) shows
// nothing more, and one exit is recorded over the four calls.
TEST_F(ReportTest, CodesOutsideTheRangeShowNoMessage) {
    RecordingErrorService* errors = addErrorService();
    EXPECT_FALSE(lumOutOfMemory(-6));
    EXPECT_FALSE(lumOutOfMemory(0));
    EXPECT_EQ(errors->count(), 0u);
    EXPECT_FALSE(lumOutOfMemory(-5));
    EXPECT_EQ(errors->count(), 1u);
    EXPECT_FALSE(lumReportOrExit(-7));
    EXPECT_EQ(errors->count(), 1u);
    EXPECT_EQ(FakeHeap::exits().size(), 1u);
}

// An error service that itself runs out of memory while showing the message.
class FailingErrorService : public RecordingErrorService {
public:
    int show(const LumWString& message, int* kind, const LumCString& extra) override {
        // The message is recorded before the inner allocation fails, so count() tells how many
        // reports reached the service.
        RecordingErrorService::show(message, kind, extra);
        void* buffer = nullptr;
        lumMalloc(&buffer, 1, 1 << 21);
        return 0;
    }
};

TEST_F(ReportTest, AFailureDuringTheReportEndsAtOnceWithoutASecondReport) {
    auto* errors = new FailingErrorService;
    host().addService(INaxErrorService::kInterfaceName, errors);
    store_->setBool(0, "Memory/UseErrorService", true);
    FakeHeap::mallocLimit = 1 << 20;
    void* buffer = nullptr;
    lumMalloc(&buffer, 1, 1 << 22);
    EXPECT_EQ(errors->count(), 1u);
    // The inner failure ends first and is recorded first. Since the fake exit returns, the outer
    // report then completes and records its own exit second.
    ASSERT_EQ(FakeHeap::exits().size(), 2u);
    EXPECT_EQ(FakeHeap::exits()[0].code, -1);
    EXPECT_TRUE(FakeHeap::exits()[0].immediate);  // the inner failure
    EXPECT_FALSE(FakeHeap::exits()[1].immediate);
    // The log is the outer report's.
    EXPECT_NE(memoryLog().find("attempted:        4194304b"), std::string::npos);
}

// The standard end: once the report is out the command unwinds (an
// OutOfMemoryEnd, which is a std::bad_alloc) up to the host's frame, which
// ends the program; a later failure, on this thread or another, ends the
// same way without a second report.
TEST_F(ReportTest, TheStandardEndUnwindsOnceTheReportIsOut) {
    RecordingErrorService* errors = addErrorService();
    // Puts the standard end back in place of the recording one, so that the failure throws instead
    // of returning 0.
    alloc_seam::setExit(nullptr);
    FakeHeap::mallocLimit = 1 << 20;
    void* buffer = nullptr;
    EXPECT_THROW(lumMalloc(&buffer, 1, 1 << 22), OutOfMemoryEnd);
    EXPECT_EQ(errors->count(), 1u);
    EXPECT_NE(memoryLog().find("attempted:        4194304b"), std::string::npos);

    // With the first log gone, any file found at the end must come from a second report.
    fs::remove(logs_.path() + "/memory.log");
    bool caught = false;
    std::thread other([&] {
        try {
            void* more = nullptr;
            lumMalloc(&more, 1, 1 << 22);
        } catch (const std::bad_alloc& failure) {
            // Caught inside the thread, because an exception that leaves a thread's function ends
            // the program. The cast checks that the object caught as std::bad_alloc is really an
            // OutOfMemoryEnd.
            caught = dynamic_cast<const OutOfMemoryEnd*>(&failure) != nullptr;
        }
    });
    // The join must come before caught is read; it makes the other thread's write visible here.
    other.join();
    EXPECT_TRUE(caught);
    EXPECT_EQ(errors->count(), 1u);
    EXPECT_FALSE(fs::exists(logs_.path() + "/memory.log"));
}

}  // namespace
