#include "app/out_of_memory_exit.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>
#include <string>

#include "frame/module_seam.h"
#include "host/services/stand_in_settings_store.h"
#include "runtime/out_of_memory.h"
#include "runtime/section_counting_manager.h"
#include "support/host_fixture.h"
#include "support/temp_files.h"

namespace {

namespace fs = std::filesystem;

// A manager with `left` units to give back.
class ReleasingManager : public SectionCountingManager {
public:
    bool releaseMemory() override {
        ++asked;
        return left-- > 0;
    }
    std::atomic<int> left{0};
    std::atomic<int> asked{0};
};

class OutOfMemoryExitTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        store_ = new StandInSettingsStore;
        host().addService(IDataStore::kInterfaceName, store_);
        store_->setText("Directories/Logs Directory", logs_.c_str());
        fs::create_directories(logs_);
    }
    void TearDown() override {
        std::set_new_handler(nullptr);
        fs::remove_all(logs_);
        HostTest::TearDown();
    }

    std::string logs_ = tempPath("oom_exit");
    StandInSettingsStore* store_ = nullptr;
};

// The handler of failed allocations lets an allocation try again while the
// memory manager gives memory back, and then fails it; a failure while the
// manager releases fails at once instead of asking the manager again.
TEST_F(OutOfMemoryExitTest, TheRetryAsksTheManagerUntilItHasNothingLeft) {
    auto* manager = new ReleasingManager;
    host().addService(NaxMM::INaxMManager::kInterfaceName, manager);
    manager->left = 2;
    installAllocationRetry();
    const std::new_handler retry = std::get_new_handler();
    ASSERT_NE(retry, nullptr);
    EXPECT_NO_THROW(retry());
    EXPECT_NO_THROW(retry());
    EXPECT_THROW(retry(), std::bad_alloc);
    EXPECT_EQ(manager->asked.load(), 3);

    // The manager's own allocation fails while it releases.
    struct Reentering : ReleasingManager {
        bool releaseMemory() override {
            ++asked;
            try {
                std::get_new_handler()();
            } catch (const std::bad_alloc&) {
                failedInside = true;
            }
            return true;
        }
        bool failedInside = false;
    };
    auto* reentering = new Reentering;
    host().removeService(NaxMM::INaxMManager::kInterfaceName);
    host().addService(NaxMM::INaxMManager::kInterfaceName, reentering);
    module_seam::resetCachedLookups();
    installAllocationRetry();
    EXPECT_NO_THROW(std::get_new_handler()());
    EXPECT_TRUE(reentering->failedInside);
    EXPECT_EQ(reentering->asked.load(), 1);
}

// A manager that keeps giving units back (its blocks loaded again as fast
// as they go) keeps one allocation trying no longer than the units it held
// when the allocation first failed, and a few more; the next allocation
// may try as long again.
TEST_F(OutOfMemoryExitTest, TheRetryOfOneAllocationIsBounded) {
    auto* manager = new ReleasingManager;
    host().addService(NaxMM::INaxMManager::kInterfaceName, manager);
    manager->coreInUse_ = 20;
    manager->left = 100000;  // never runs out here
    installAllocationRetry();
    const std::new_handler retry = std::get_new_handler();
    for (int allocation = 0; allocation < 2; ++allocation) {
        manager->asked = 0;
        int retries = 0;
        try {
            while (retries < 1000) {
                retry();
                ++retries;
            }
        } catch (const std::bad_alloc&) {
        }
        EXPECT_GE(retries, 20);
        EXPECT_LE(retries, 40);
        EXPECT_EQ(manager->asked.load(), retries);
    }
}

// A step that failed on a plain std::bad_alloc gets memory.log and the
// message here; one whose report the module made already (OutOfMemoryEnd)
// gets neither again; either way the line saying where the help the
// message names is follows, and the answer is memory.log's path.
TEST_F(OutOfMemoryExitTest, TheReportIsMadeOnceForEitherKindOfFailure) {
    const std::string log = logs_ + "/memory.log";
    struct Case {
        const char* name;
        bool reported;  // an OutOfMemoryEnd
    };
    for (const Case c : {Case{"plain", false}, Case{"reported", true}}) {
        SCOPED_TRACE(c.name);
        fs::remove(log);
        if (c.reported) std::ofstream(log) << "the module's report\n";
        ::testing::internal::CaptureStderr();
        const std::string path =
            c.reported ? reportOutOfMemory(OutOfMemoryEnd()) : reportOutOfMemory(std::bad_alloc());
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(path, log);
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        // After the report, the line that says where the help the message
        // names is.
        const std::string help = kMemoryHelpLine + std::string("\n");
        if (c.reported) {
            EXPECT_EQ(err, "");
            EXPECT_EQ(text.str(), "the module's report\n" + help);
        } else {
            // The message follows the figures in memory.log: nothing on
            // the standard error (the session's one line names the file).
            EXPECT_EQ(err, "");
            EXPECT_NE(text.str().find("system total:"), std::string::npos) << text.str();
            EXPECT_EQ(text.str().find("attempted:"), std::string::npos) << text.str();
            EXPECT_NE(
                text.str().find("Out of Memory\n" + std::string(kOutOfMemoryMessage) + "\n" + help),
                std::string::npos)
                << text.str();
        }
    }
    // No memory.log where the directory cannot take one: no path.
    store_->setText("Directories/Logs Directory", (logs_ + "/missing").c_str());
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(reportOutOfMemory(std::bad_alloc()), "");
    ::testing::internal::GetCapturedStderr();
}

}  // namespace
