// The stand-in host with a module component attached: creating module
// objects by interface name, reference counts, and names that are both a
// service and a module class.

#include <gtest/gtest.h>

#include "frame/iptr.h"
#include "frame/query_context.h"
#include "host/document/stand_in_host.h"
#include "host_api/inax_component.h"
#include "host_api/nax_entry_point.h"
#include "module/class_binding.h"
#include "support/host_fixture.h"

namespace {

class IHostProbe : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IHostProbe";
};

class IOddProbe : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IOddProbe";
};

// Two of the probe classes answer this interface, so its name resolves to neither: moduleClassFor
// gives an invalid ID and a look-up fails.
class ISharedProbe : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "ISharedProbe";
};

class ILookingProbe : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "ILookingProbe";
};

// Named after its interface.
class HostProbe : public IHostProbe {
public:
    bool queryInterface(const char* name, void* context, bool) override {
        // The class name is tried first, then the interface name. The cast matters because callers
        // get the result as void* and cast it straight back to the interface, so the pointer
        // stored must be the one of that interface.
        return queryInterfaceClass(name, context, this, className()) ||
               matchInterfaceName(name, context, static_cast<IHostProbe*>(this), kInterfaceName);
    }
    const char* className() const override { return "HostProbe"; }
};

// Answers an interface named after no class; also answers ISharedProbe.
class OddProbeImpl : public IOddProbe, public ISharedProbe {
public:
    bool queryInterface(const char* name, void* context, bool) override {
        // The two interface bases lie at different addresses in the object, so each name must be
        // paired with the cast to its own base. kInterfaceName needs its qualifier here, since
        // both bases declare one.
        return queryInterfaceClass(name, context, this, className()) ||
               matchInterfaceName(name, context, static_cast<IOddProbe*>(this),
                                  IOddProbe::kInterfaceName) ||
               matchInterfaceName(name, context, static_cast<ISharedProbe*>(this),
                                  ISharedProbe::kInterfaceName);
    }
    const char* className() const override { return "OddProbeImpl"; }
};

// Another class answering ISharedProbe: the name stays unresolved.
class SharedProbeToo : public ISharedProbe {
public:
    bool queryInterface(const char* name, void* context, bool) override {
        return queryInterfaceClass(name, context, this, className()) ||
               matchInterfaceName(name, context, static_cast<ISharedProbe*>(this), kInterfaceName);
    }
    const char* className() const override { return "SharedProbeToo"; }
};

// Looks another module class up by name while it is constructed.
class LookingProbe : public ILookingProbe {
public:
    // Runs while the host is still creating this object, so the look-up of IHostProbe is nested
    // inside the look-up of ILookingProbe.
    LookingProbe() {
        const LumCString name = LumCString::borrowed(IHostProbe::kInterfaceName);
        void* found = nullptr;
        lookupHostService(&name, &found);
        // The object found arrives with count zero and probe_ adds the first reference. If the
        // look-up fails, found is still null and probe_ stays empty.
        probe_ = static_cast<IHostProbe*>(found);
    }
    bool queryInterface(const char* name, void* context, bool) override {
        return queryInterfaceClass(name, context, this, className()) ||
               matchInterfaceName(name, context, static_cast<ILookingProbe*>(this), kInterfaceName);
    }
    const char* className() const override { return "LookingProbe"; }
    IPtr<IHostProbe> probe_;
};

// The IDs differ only in their last byte, so each probe class needs its own k. The tests compare
// moduleClassFor with the same numbers.
NaxID probeId(uint8_t k) {
    return NaxID(0x6b1d2e3f, 0x4a5b, 0x4c6d, 0x8e, 0x7f, 0, 0, 0, 0, 0, k);
}

// The probe classes join the module's registry once per test program.
void registerProbes() {
    // SetUp comes through here before every ModuleObjects test, so the registration has to
    // tolerate being repeated.
    registerFactoryOnce<HostProbe>(probeId(1), "HostProbe");
    registerFactoryOnce<OddProbeImpl>(probeId(2), "OddProbeImpl");
    registerFactoryOnce<SharedProbeToo>(probeId(3), "SharedProbeToo");
    registerFactoryOnce<LookingProbe>(probeId(4), "LookingProbe");
}

class ModuleObjects : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // The probes are registered before the component is made and attached, so their names
        // already resolve when the host checks them against its services.
        registerProbes();
        void* made = nullptr;
        ASSERT_EQ(EntryPoint(nullptr, &made), 1);
        component_ = static_cast<INaxUnknown*>(made);
        // A failed ASSERT in SetUp keeps the test body from running, so the tests can rely on an
        // attached component.
        ASSERT_TRUE(host().attachComponent(component_));
    }
    // A plain pointer without a reference of its own: the host holds the only one, so it must not
    // be used after releaseComponent.
    INaxUnknown* component_ = nullptr;

    // A module look-up as the module makes it.
    static void* lookUp(const char* name) {
        const LumCString text = LumCString::borrowed(name);
        void* found = nullptr;
        // The result is not checked here; a failed look-up shows as the null that found started
        // with.
        lookupHostService(&text, &found);
        return found;
    }
};

TEST_F(ModuleObjects, HostHoldsTheFirstReferenceToTheComponent) {
    EXPECT_EQ(component_->refCount(), 1);
    ASSERT_NE(host().componentInternal(), nullptr);
    EXPECT_STREQ(host().componentInternal()->componentName(), "CloudOpsComponent");
    host().releaseComponent();
    EXPECT_EQ(host().component(), nullptr);
}

// An invalid ID stands for a name that resolves to no single class. HostProbe answers its own
// class name in queryInterface, yet the host resolves by interface name alone.
TEST_F(ModuleObjects, InterfaceNamesResolveToTheClassThatAnswersThem) {
    EXPECT_EQ(host().moduleClassFor("IHostProbe"), probeId(1));
    EXPECT_EQ(host().moduleClassFor("IOddProbe"), probeId(2)) << "no class OddProbe: asked";
    EXPECT_FALSE(host().moduleClassFor("ISharedProbe").isValid()) << "two classes answer it";
    EXPECT_FALSE(host().moduleClassFor("HostProbe").isValid()) << "class names are not looked up";
    EXPECT_FALSE(host().moduleClassFor("INaxUnknown").isValid());
}

TEST_F(ModuleObjects, LookUpHandsOverANewObjectWithCountZero) {
    auto* probe = static_cast<IHostProbe*>(lookUp("IHostProbe"));
    ASSERT_NE(probe, nullptr);
    EXPECT_STREQ(probe->className(), "HostProbe");
    EXPECT_EQ(probe->refCount(), 0);
    IPtr<IHostProbe> kept(probe);  // the module caller that keeps it adds the reference
    EXPECT_EQ(probe->refCount(), 1);

    auto* odd = static_cast<IOddProbe*>(lookUp("IOddProbe"));
    ASSERT_NE(odd, nullptr);
    EXPECT_STREQ(odd->className(), "OddProbeImpl");
    IPtr<IOddProbe> keptOdd(odd);

    // A marker that is compared but never dereferenced. Starting from null would hide a failed
    // look-up that overwrites the caller's pointer with null.
    void* untouched = reinterpret_cast<void*>(0x1);
    const LumCString shared = LumCString::borrowed("ISharedProbe");
    EXPECT_EQ(lookupHostService(&shared, &untouched), 0);
    EXPECT_EQ(untouched, reinterpret_cast<void*>(0x1));
}

TEST_F(ModuleObjects, HostObjectsForItsOwnUseHoldAReference) {
    // Unlike a module look-up, which hands over count zero, this returns an IPtr that already
    // holds the single reference.
    IPtr<IHostProbe> probe = host().createModuleObject<IHostProbe>();
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->refCount(), 1);
    EXPECT_FALSE(host().createModuleObject<ISharedProbe>());
}

TEST_F(ModuleObjects, ConstructorsMayLookModuleClassesUp) {
    IPtr<ILookingProbe> looking(static_cast<ILookingProbe*>(lookUp("ILookingProbe")));
    ASSERT_TRUE(looking);
    // This downcast compiles because LookingProbe derives from ILookingProbe non-virtually;
    // static_cast cannot go down from the virtual base INaxUnknown.
    auto* impl = static_cast<LookingProbe*>(looking.get());
    ASSERT_TRUE(impl->probe_);
    // The count of 1 is the reference held by probe_, so the nested look-up left no other behind.
    EXPECT_EQ(impl->probe_->refCount(), 1);
}

TEST_F(ModuleObjects, ANameCannotBeBothAServiceAndAModuleClass) {
    // With the component attached, IHostProbe already resolves to a module class, so the service
    // is refused and the name stays unregistered.
    EXPECT_FALSE(host().addService("IHostProbe", new HostProbe));
    EXPECT_FALSE(host().hasService("IHostProbe"));
    EXPECT_TRUE(host().addService("ISharedProbe", new SharedProbeToo)) << "no class resolves it";

    // A service added before the component: attaching refuses.
    host().releaseComponent();
    // Accepted because no component is attached now, so the name does not resolve to OddProbeImpl
    // at this point.
    EXPECT_TRUE(host().addService("IOddProbe", new OddProbeImpl));
    void* made = nullptr;
    ASSERT_EQ(EntryPoint(nullptr, &made), 1);
    // One clashing name is enough to refuse the whole component, and the host is left without any.
    EXPECT_FALSE(host().attachComponent(static_cast<INaxUnknown*>(made)));
    EXPECT_EQ(host().component(), nullptr);
}

TEST(StandInHost, TestStatusIsWhatTheTestSets) {
    StandInHost host;
    EXPECT_EQ(host.testStatus(), 0);
    host.setTestStatus('k');
    EXPECT_EQ(host.testStatus(), 'k');
}

TEST(StandInHost, AttachRefusesAnObjectThatIsNoComponent) {
    StandInHost host;
    EXPECT_FALSE(host.attachComponent(nullptr));
    // HostProbe implements IHostProbe but no component interface, so a non-null object is refused
    // just as null is.
    EXPECT_FALSE(host.attachComponent(new HostProbe));  // released again
    EXPECT_EQ(host.component(), nullptr);
}

}  // namespace
