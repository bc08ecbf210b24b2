#include "frame/current_translator.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "frame/lum_cstring.h"
#include "frame/lum_wstring.h"
#include "frame/module_seam.h"
#include "frame/nax_id.h"
#include "frame/translate_message.h"
#include "host/document/stand_in_host.h"
#include "host/services/stand_in_translator.h"
#include "host/services/stand_in_translator_service.h"

namespace {

// A stand-in host that counts the look-ups of each name.
class CountingHost : public StandInHost {
public:
    int lookUp(const LumCString* interfaceName, void** out) override {
        {
            // The lock covers just the counter and is released before the base look-up runs. The
            // test with many threads can reach this method from several of them at once.
            std::lock_guard lock(mutex);
            ++lookUps[interfaceName->c_str()];
        }
        return StandInHost::lookUp(interfaceName, out);
    }
    int count(const std::string& name) {
        std::lock_guard lock(mutex);
        // Indexing adds a zero entry for a name that was never looked up, so such a name reads as
        // 0; for that reason the method cannot be const.
        return lookUps[name];
    }
    std::mutex mutex;
    std::map<std::string, int> lookUps;
};

const NaxID kModuleId(0x6b1e2f30, 0x1a2b, 0x4c3d, 0x8e, 0x4f, 0x50, 0x61, 0x72, 0x83, 0x94, 0xa5);

class CurrentTranslatorTest : public ::testing::Test {
protected:
    // The cache is emptied before the hook is set, so the first choice in a test is made against
    // this test's host and under kModuleId.
    void SetUp() override {
        previousId_ = translationComponentId();
        setTranslationComponentId(kModuleId);
        module_seam::resetCachedLookups();
        module_seam::setHostHook(&host_);
    }
    // The cached references go first, then the hook, then the services. The hook points at a
    // member of this fixture and has to be cleared before that member is destroyed.
    void TearDown() override {
        module_seam::resetCachedLookups();
        module_seam::clearHostHook();
        host_.removeAllServices();
        setTranslationComponentId(previousId_);
    }

    // Every call goes through the choice of translator, so it serves both as the trigger and as
    // the probe: "Plane 3" comes from the trivial translator, "[svc] Plane 3" from one marked
    // "[svc] ".
    std::string plane() {
        const LumWString three(3);
        LumWString out;
        return translateMessage(out, "Plane %1", &three).utf8();
    }
    // A service answering `translator` (null: no translator for the module).
    StandInTranslatorService* addService(INaxTranslator* translator) {
        auto* service = new StandInTranslatorService(translator);
        host_.addService(INaxTranslatorService::kInterfaceName, service);
        return service;
    }
    // The object is handed out without a reference of its own; whoever stores it adds one. That is
    // why the counts below name only the host, the service, the module or a test's own pointer.
    static StandInTranslator* marked(const char* marker) {
        auto* translator = new StandInTranslator;
        translator->setMarker(marker);
        return translator;
    }

    CountingHost host_;
    NaxID previousId_;
};

TEST_F(CurrentTranslatorTest, TrivialUntilAServiceAppearsThenTheServiceForGood) {
    const char* kService = INaxTranslatorService::kInterfaceName;
    EXPECT_EQ(plane(), "Plane 3");
    IPtr<INaxTranslator> first = currentTranslator();
    EXPECT_STREQ(first->className(), "NaxTrivialTranslator");
    EXPECT_TRUE(isTrivialTranslator(first.get()));
    EXPECT_EQ(plane(), "Plane 3");
    EXPECT_EQ(currentTranslator().get(), first.get()) << "made once and kept";
    // Two plane() calls and two currentTranslator() calls make 4: while no service has been found,
    // the trivial translator is provisional.
    EXPECT_EQ(host_.count(kService), 4) << "the service is looked for on every call";

    StandInTranslatorService* service = addService(marked("[svc] "));
    EXPECT_EQ(plane(), "[svc] Plane 3");
    EXPECT_EQ(first->refCount(), 1) << "the trivial translator was let go";
    ASSERT_EQ(service->requests().size(), 1u);
    EXPECT_EQ(service->requests()[0], kModuleId) << "asked with the module's identifier";
    IPtr<INaxTranslator> chosen(service->translator());
    EXPECT_FALSE(isTrivialTranslator(chosen.get()));
    EXPECT_EQ(chosen->refCount(), 3) << "the service's, the module's and this test's";

    // Switching the service off changes nothing now; the translator lives on
    // through the module's own reference.
    const int lookUps = host_.count(kService);
    // Removal also ends the service's hold on its translator, so the count drops from 3 to 2. The
    // service pointer is not used after this line.
    host_.removeService(kService);
    EXPECT_EQ(chosen->refCount(), 2);
    chosen.release();
    EXPECT_EQ(plane(), "[svc] Plane 3");
    EXPECT_EQ(host_.count(kService), lookUps) << "not looked for again";
}

TEST_F(CurrentTranslatorTest, ServiceWithoutTranslatorFallsBackToTheHostObject) {
    StandInTranslatorService* service = addService(nullptr);
    StandInTranslator* direct = marked("[direct] ");
    host_.addService(INaxTranslator::kInterfaceName, direct);
    EXPECT_EQ(plane(), "[direct] Plane 3");
    EXPECT_EQ(direct->refCount(), 2) << "the host's and the module's";

    // The host lets go of its object; the module's reference keeps it.
    host_.removeService(INaxTranslator::kInterfaceName);
    EXPECT_EQ(direct->refCount(), 1);
    EXPECT_EQ(plane(), "[direct] Plane 3");
    // Two translations but one request: the translator found through the host object is cached
    // like one from the service.
    EXPECT_EQ(service->requests().size(), 1u);
}

// A service that is present but has no translator settles the search as well: three uses cause one
// look-up, where an absent service is looked up each time.
TEST_F(CurrentTranslatorTest, ServiceWithoutAnyTranslatorIsAskedOnce) {
    StandInTranslatorService* service = addService(nullptr);
    EXPECT_EQ(plane(), "Plane 3");
    EXPECT_EQ(plane(), "Plane 3");
    EXPECT_TRUE(isTrivialTranslator(currentTranslator().get()));
    EXPECT_EQ(service->requests().size(), 1u);
    EXPECT_EQ(host_.count(INaxTranslatorService::kInterfaceName), 1);
}

TEST_F(CurrentTranslatorTest, SetTranslatorOnlyWhileReplaceable) {
    // No service: an explicit translator may be installed and replaced.
    setTranslator(marked("[x] "));
    EXPECT_EQ(plane(), "[x] Plane 3");
    setTranslator(marked("[y] "));
    EXPECT_EQ(plane(), "[y] Plane 3");

    // The service's translator takes over and is final.
    StandInTranslatorService* service = addService(marked("[svc] "));
    EXPECT_EQ(plane(), "[svc] Plane 3");
    // This pointer holds the one reference that keeps the object alive when setTranslator turns it
    // down, so its count can still be read afterwards.
    IPtr<StandInTranslator> refused(marked("[z] "));
    setTranslator(refused.get());
    EXPECT_EQ(plane(), "[svc] Plane 3");
    EXPECT_EQ(refused->refCount(), 1) << "the refused translator is not kept";

    // setCurrentTranslator is not bound by that rule.
    setCurrentTranslator(refused.get());
    EXPECT_EQ(plane(), "[z] Plane 3");
    // Emptied, the choice is made again: the service is asked once more.
    setCurrentTranslator(nullptr);
    // Emptying the choice drops the module's reference, leaving the test's own.
    EXPECT_EQ(refused->refCount(), 1);
    EXPECT_EQ(plane(), "[svc] Plane 3");
    EXPECT_EQ(service->requests().size(), 2u);
}

// The look-up is over once the service has answered null, yet the trivial translator chosen then
// does not block setTranslator, unlike a translator supplied by the service.
TEST_F(CurrentTranslatorTest, ServiceWithoutTranslatorLeavesTheChoiceReplaceable) {
    addService(nullptr);
    EXPECT_EQ(plane(), "Plane 3");
    setTranslator(marked("[late] "));
    EXPECT_EQ(plane(), "[late] Plane 3");
}

TEST_F(CurrentTranslatorTest, FirstChoiceOnManyThreadsMakesOneTranslator) {
    constexpr int kThreads = 8;
    // Both vectors get their full size before the threads start, and each thread writes only its
    // own slot, so the results need no lock; they are read after the joins.
    std::vector<INaxTranslator*> seen(kThreads);
    std::vector<std::string> texts(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            texts[i] = plane();
            seen[i] = currentTranslator().get();
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(std::set<INaxTranslator*>(seen.begin(), seen.end()).size(), 1u);
    for (const std::string& text : texts)
        EXPECT_EQ(text, "Plane 3");
}

}  // namespace
