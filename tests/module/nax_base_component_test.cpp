#include "module/nax_base_component.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "frame/host_hook.h"
#include "frame/iptr.h"
#include "frame/module_seam.h"
#include "frame/nax_default_class_factory.h"
#include "frame/query_context.h"
#include "host/services/recording_error_service.h"
#include "host_api/inax_test_service.h"
#include "module/class_binding.h"
#include "module/class_manifest.h"
#include "module/component_state.h"
#include "support/host_fixture.h"

namespace {

class ComponentTest : public HostTest {
protected:
    IPtr<NaxBaseComponent> component_{new NaxBaseComponent};
};

TEST_F(ComponentTest, AnswersExactlyItsNamesAndListsNothing) {
    INaxUnknown* object = static_cast<INaxComponent*>(component_.get());
    struct Case {
        const char* name;
        // The exact address for each name, since base interfaces may lie at different offsets
        // within the object. Null means that the name must be refused.
        void* expected;
    };
    const Case cases[] = {
        {"NaxBaseComponent", component_.get()},
        {"INaxComponent", static_cast<INaxComponent*>(component_.get())},
        {"INaxCompInternal", static_cast<INaxCompInternal*>(component_.get())},
        {"INaxUnknown", object},
        {"INaxClassFactory", nullptr},
        {"INaxComponentCustomizer", nullptr},
        {"IScriptable", nullptr},
    };
    for (const Case& c : cases) {
        // A non-null start value, so that a refused name has to write null and cannot just leave
        // the pointer alone.
        void* found = reinterpret_cast<void*>(0x1);
        EXPECT_EQ(object->queryInterface(c.name, &found, false), c.expected != nullptr) << c.name;
        EXPECT_EQ(found, c.expected) << c.name;
    }
    IterStack<NameEntry> names;
    EXPECT_TRUE(listInterfaceNames(&names, object));
    EXPECT_EQ(names.count(), 0);
}

TEST_F(ComponentTest, IdentifiesItselfThroughBothInterfaces) {
    INaxComponent* component = component_.get();
    INaxCompInternal* internal = component_.get();
    EXPECT_STREQ(component->buildStamp(), "2011-10-27 17:52");
    // Both interfaces declare buildStamp, and the two must answer alike.
    EXPECT_STREQ(internal->buildStamp(), "2011-10-27 17:52");
    EXPECT_STREQ(internal->componentName(), "CloudOpsComponent");
    ASSERT_NE(internal->componentId(), nullptr);
    EXPECT_EQ(*internal->componentId(), componentIdFromManifest());
    EXPECT_TRUE(internal->reserved9());
    EXPECT_TRUE(component->secondStage());
}

TEST_F(ComponentTest, AttachInstallsTheHookAndEnumeratesTheRegistry) {
    component_->attach(&host());
    EXPECT_EQ(hostHook(), &host());

    INaxCompInternal* internal = component_.get();
    NaxDefaultClassFactory* registry = NaxDefaultClassFactory::instance();
    EXPECT_EQ(internal->classCount(), registry->count());
    std::set<std::string> ids;
    NaxID id;
    // The result of firstClass is the first loop condition, so an empty registry would run no
    // pass. The insert catches an identifier given twice, and comparing the set's size with
    // classCount below catches one left out.
    for (bool more = internal->firstClass(&id); more; more = internal->nextClass(&id)) {
        EXPECT_TRUE(ids.insert(id.toText().c_str()).second);
        EXPECT_STREQ(internal->classNameOf(id), registry->factoryName(id));
    }
    EXPECT_EQ(static_cast<int>(ids.size()), internal->classCount());
    // Asking again after the end must stay false and not wrap round to the first class.
    EXPECT_FALSE(internal->nextClass(&id));

    // Every bound class of the manifest is registered after attach; a second
    // attach registers nothing new.
    for (ClassList list : kRegistrationLists)
        for (const ManifestEntry& entry : classManifest(list))
            if (findBinding(classBindings(), entry.name)) {
                EXPECT_STREQ(registry->factoryName(entry.id.toId()), entry.name);
            }
    const int count = internal->classCount();
    component_->attach(&host());
    EXPECT_EQ(internal->classCount(), count);

    const NaxID unknown(0x01020304, 0x0506, 0x4708, 0x89, 0, 0, 0, 0, 0, 0, 0);
    INaxUnknown* sentinel = reinterpret_cast<INaxUnknown*>(0x10);
    INaxUnknown* made = sentinel;
    // For an unknown identifier createInstance leaves the out pointer as it was, unlike
    // queryInterface, which nulls it for a refused name. The pointer therefore means nothing until
    // the result has been checked.
    EXPECT_EQ(component_->createInstance(unknown, &made), 0);
    EXPECT_EQ(made, sentinel);
    EXPECT_EQ(internal->classNameOf(unknown), nullptr);
}

// Records the handles it is given; can call runTests again from inside.
class RecordingTestService : public virtual INaxTestService {
public:
    bool queryInterface(const char* name, void* context, bool) override {
        // Tries the class name first and the test service's interface name only if that does not
        // match.
        return queryInterfaceClass(name, context, this, className()) ||
               matchInterfaceName(name, context, static_cast<INaxTestService*>(this),
                                  INaxTestService::kInterfaceName);
    }
    const char* className() const override { return "RecordingTestService"; }
    void runTest(void* handle) override {
        handles.push_back(handle);
        // Runs after the handle is recorded, so a nested call that did hand out tests would add
        // handles beyond the expected two.
        if (nestInto) nestInto->runTests(this);
    }
    std::vector<void*> handles;
    INaxCompInternal* nestInto = nullptr;
};

// A host whose test status calls back into the component.
class NestingHost : public StandInHost {
public:
    int testStatus() override {
        ++calls;
        // The call was counted just before this, so an inner run that asked for the status again
        // would push calls above 1.
        if (nestInto) nestInto->runTests(nullptr);
        return 'A';
    }
    int calls = 0;
    INaxCompInternal* nestInto = nullptr;
};

// Registers two tests for the length of one test.
class RegisteredTests {
public:
    // The list receives the addresses of this object's own members, which are built before this
    // body runs. The destructor has to empty the list before they go, and it removes whatever else
    // was registered as well.
    RegisteredTests() {
        componentTests().push(&first);
        componentTests().push(&second);
    }
    ~RegisteredTests() { componentTests().clear(); }
    // Only the addresses of a and b matter, as handles to recognise. The leading :: on the next
    // members selects the global test type and not the fixture of the same name.
    int a = 0, b = 0;
    ::ComponentTest first{&a};
    ::ComponentTest second{&b};
};

TEST_F(ComponentTest, RunTestsHandsEachTestToTheServiceInOrderOnce) {
    IPtr<RecordingTestService> service(new RecordingTestService);
    component_->runTests(service.get());
    EXPECT_TRUE(service->handles.empty()) << "the module registers no test of its own";

    RegisteredTests tests;
    service->nestInto = component_.get();  // a nested call returns at once
    component_->runTests(service.get());
    // Compares addresses and order; extra handles would mean that a nested call had run the tests
    // too.
    EXPECT_EQ(service->handles, (std::vector<void*>{&tests.a, &tests.b}));
    // The flag must be down once the outer run ends, or a later run could be taken for a nested
    // one.
    EXPECT_FALSE(componentTestsRunning());
}

// A plain TEST, because the first call must run with no host hook in place, while the fixture
// supplies a host.
TEST(ComponentRunTests, WithoutServiceAsksTheTestStatusOnlyWithAHook) {
    IPtr<NaxBaseComponent> component(new NaxBaseComponent);
    component->runTests(nullptr);  // no hook: nothing to ask, nothing breaks

    NestingHost host;
    module_seam::setHostHook(&host);
    host.nestInto = component.get();
    component->runTests(nullptr);
    EXPECT_EQ(host.calls, 1) << "the nested call from the host returned at once";
    EXPECT_FALSE(componentTestsRunning());
    // The host is a local, so the hook must be cleared before it goes out of scope. The checks
    // above are non-fatal, so a failed one does not skip this line.
    module_seam::clearHostHook();
}

// An error service that calls runTests again while showing a message.
class NestingErrorService : public RecordingErrorService {
public:
    // Records first, so messages from a nested run would add to the two expected for each case.
    int show(const LumWString& message, int* kind, const LumCString& extra) override {
        RecordingErrorService::show(message, kind, extra);
        if (nestInto) nestInto->runTests(nullptr);
        return 0;
    }
    INaxCompInternal* nestInto = nullptr;
};

TEST_F(ComponentTest, RunTestsWithoutServiceShowsTheMessageAndTheStatus) {
    // The test keeps no reference of its own here, and errors is not used again once the service
    // is removed at the end.
    auto* errors = new NestingErrorService;
    host().addService(INaxErrorService::kInterfaceName, errors);
    errors->nestInto = component_.get();  // nested calls return at once
    struct Case {
        int status;
        const char* shown;  // UTF-8 of the one character
    };
    // Only the low byte of the status is shown, as one character. 0x100 | '7' is 0x137, whose low
    // byte 0x37 is '7' again. 0xE9 lies above ASCII, so a signed char must not turn it negative;
    // it becomes U+00E9, two bytes in UTF-8.
    const Case cases[] = {{'A', "A"}, {0x100 | '7', "7"}, {0xE9, "\xC3\xA9"}};
    for (const Case& c : cases) {
        // Without this the messages would add up over the cases, giving 4 instead of 2 in the
        // second one.
        errors->clear();
        host().setTestStatus(c.status);
        component_->runTests(nullptr);
        const auto messages = errors->messages();
        // Fatal because the next lines read messages 0 and 1, first the fixed text and then the
        // status.
        ASSERT_EQ(messages.size(), 2u) << c.status;
        EXPECT_EQ(messages[0].text, "Unable to get test service");
        EXPECT_EQ(messages[1].text, c.shown);
        for (const auto& m : messages) {
            EXPECT_EQ(m.kind, 1);
            EXPECT_EQ(m.extra, "");
        }
    }
    EXPECT_FALSE(componentTestsRunning());

    // With a test service nothing is shown.
    errors->clear();
    IPtr<RecordingTestService> service(new RecordingTestService);
    component_->runTests(service.get());
    EXPECT_EQ(errors->count(), 0u);

    // Without the error service the status is still asked for, and nothing breaks.
    host().removeService(INaxErrorService::kInterfaceName);
    component_->runTests(nullptr);
}

}  // namespace
