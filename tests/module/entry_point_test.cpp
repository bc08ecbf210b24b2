/*
 * Exercises EntryPoint, the call that hands out a component and a version number. Success gives 1,
 * version 100 and a component with no references yet, which the caller must hold; failure gives 0.
 * The failure cases swap the component factory, which is shared state, for none at all or for one
 * that returns null or throws, and put the old one back afterwards.
 */
#include "host_api/nax_entry_point.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "frame/iptr.h"
#include "host_api/inax_component_factory.h"
#include "module/component_state.h"
#include "module/nax_base_component.h"

namespace {

class NullFactory : public INaxComponentFactory {
public:
    NaxBaseComponent* createComponent() override { return nullptr; }
};

// The exception has to end inside EntryPoint and come out as a result of 0.
class ThrowingFactory : public INaxComponentFactory {
public:
    NaxBaseComponent* createComponent() override { throw std::runtime_error("no component"); }
};

// Puts another component factory in place for one test.
class FactorySwap {
public:
    // The seam returns the factory it replaces, which is kept here. Restoring it in the destructor
    // also covers a test that a fatal assertion leaves early.
    explicit FactorySwap(INaxComponentFactory* factory)
        : previous_(component_seam::replaceComponentFactory(factory)) {}
    ~FactorySwap() { component_seam::replaceComponentFactory(previous_); }

private:
    INaxComponentFactory* previous_;
};

TEST(EntryPoint, AnswersAComponentAndVersion100) {
    int version = 0;
    void* component = nullptr;
    ASSERT_EQ(EntryPoint(&version, &component), 1);
    EXPECT_EQ(version, 100);
    ASSERT_NE(component, nullptr);
    // A cast from void* cannot adjust for another base class, so EntryPoint must have stored an
    // INaxUnknown pointer.
    IPtr<INaxUnknown> held(static_cast<INaxUnknown*>(component));
    EXPECT_EQ(held->refCount(), 1)
        << "the component starts at 0; the caller adds the first reference";
    EXPECT_EQ(static_cast<INaxUnknown*>(lastComponent()), held.get());
}

TEST(EntryPoint, FailuresTable) {
    NullFactory nullFactory;
    ThrowingFactory throwingFactory;
    struct Case {
        const char* what;
        bool componentArgument;
        bool swap;
        INaxComponentFactory* factory;
        // The outputs are cleared only when there was a factory to ask; the first two failures
        // leave them as they were.
        bool outputsCleared;  // else untouched
    };
    const Case cases[] = {
        {"null component argument", false, false, nullptr, false},
        {"no component factory", true, true, nullptr, false},
        {"factory makes no component", true, true, &nullFactory, true},
        {"factory throws", true, true, &throwingFactory, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A separate swap flag is needed because a null factory is itself a case. The swap lives
        // for one pass, so the previous factory is back before the next.
        std::unique_ptr<FactorySwap> swap;
        if (c.swap) swap = std::make_unique<FactorySwap>(c.factory);
        // Both start values differ from 0 and null, so that untouched and cleared outputs can be
        // told apart.
        int version = 7;
        void* sentinel = &version;
        void* component = sentinel;
        EXPECT_EQ(EntryPoint(&version, c.componentArgument ? &component : nullptr), 0);
        EXPECT_EQ(version, c.outputsCleared ? 0 : 7);
        EXPECT_EQ(component, c.outputsCleared ? nullptr : sentinel);
    }
}

TEST(EntryPoint, NullVersionIsNotWritten) {
    void* component = nullptr;
    EXPECT_EQ(EntryPoint(nullptr, &component), 1);
    IPtr<INaxUnknown> held(static_cast<INaxUnknown*>(component));
    EXPECT_TRUE(held);

    NullFactory nullFactory;
    FactorySwap swap(&nullFactory);
    // The failing call must null the pointer left by the earlier success; held still owns that
    // component.
    EXPECT_EQ(EntryPoint(nullptr, &component), 0);
    EXPECT_EQ(component, nullptr);
}

TEST(EntryPoint, TwoCallsMakeTwoWorkingComponents) {
    void* first = nullptr;
    void* second = nullptr;
    ASSERT_EQ(EntryPoint(nullptr, &first), 1);
    ASSERT_EQ(EntryPoint(nullptr, &second), 1);
    IPtr<INaxUnknown> a(static_cast<INaxUnknown*>(first));
    IPtr<INaxUnknown> b(static_cast<INaxUnknown*>(second));
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(static_cast<INaxUnknown*>(lastComponent()), b.get());
    for (INaxUnknown* component : {a.get(), b.get()}) {
        QueryCast<INaxCompInternal> internal(component);
        ASSERT_TRUE(internal);
        EXPECT_STREQ(internal->componentName(), "CloudOpsComponent");
    }
}

}  // namespace
