/*
 * Tests the factory template for a normal class, for one whose constructor throws and for one
 * whose allocation fails. Constructing a factory enters it in the given registry, and create hands
 * out a new object with count zero together with a status. The status tells nothing about success:
 * it is 1 in all three cases, so a caller has to look at the pointer.
 */
#include "frame/nax_item_factory.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "frame/nax_default_class_factory.h"
#include "frame/query_context.h"

namespace {

class Counted : public virtual INaxUnknown {
public:
    bool queryInterface(const char* name, void* context, bool) override {
        return queryInterfaceClass(name, context, this, className());
    }
    const char* className() const override { return "Counted"; }
};

class Throwing : public Counted {
public:
    Throwing() { throw std::runtime_error("constructor failed"); }
};

// A class whose memory cannot be had.
class Unallocatable : public Counted {
public:
    // When a non-throwing operator new returns null, the new expression skips the constructor and
    // yields null. Declaring it in the class also hides the global forms, so only a nothrow new
    // can build this class.
    static void* operator new(size_t, const std::nothrow_t&) noexcept { return nullptr; }
    static void operator delete(void* p) { ::operator delete(p); }
    static void operator delete(void* p, const std::nothrow_t&) noexcept { ::operator delete(p); }
};

const NaxID kCountedId(0x11111111, 0x2222, 0x4333, 0x84, 0x44, 0, 0, 0, 0, 0, 1);

TEST(NaxTClassItemFactory, CreateAnswersANewObjectWithCountZeroAndStatusOne) {
    NaxDefaultClassFactory registry;
    NaxTClassItemFactory<Counted> factory(kCountedId, "Counted", nullptr, &registry);
    EXPECT_STREQ(factory.name(), "Counted");
    EXPECT_EQ(factory.category(), nullptr);
    EXPECT_EQ(factory.id(), kCountedId);

    int status = 0;
    INaxUnknown* made = factory.create(&status);
    EXPECT_EQ(status, 1);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->refCount(), 0);
    // The count goes from 0 to 1, which makes the release below the last one.
    made->addRef();
    made->release();  // the last reference destroys it
}

TEST(NaxTClassItemFactory, StatusStaysOneWhenNoMemoryOrTheConstructorThrows) {
    NaxDefaultClassFactory registry;
    NaxTClassItemFactory<Unallocatable> noMemory(kCountedId, "Unallocatable", nullptr, &registry);
    int status = 0;
    EXPECT_EQ(noMemory.create(&status), nullptr);
    EXPECT_EQ(status, 1);

    NaxTClassItemFactory<Throwing> throwing(kCountedId, "Throwing", nullptr, &registry);
    // Reset to 0, so the 1 found afterwards must come from this call, even though it ended in an
    // exception.
    status = 0;
    EXPECT_THROW(throwing.create(&status), std::runtime_error);
    EXPECT_EQ(status, 1);
}

TEST(NaxItemFactory, ConstructionRegistersAndDestructionDoesNotUnregister) {
    NaxDefaultClassFactory registry;
    {
        NaxTClassItemFactory<Counted> factory(kCountedId, "Counted", nullptr, &registry);
        EXPECT_EQ(registry.count(), 1);
    }
    // The entry outlives its factory, so the test reads the count only and creates nothing through
    // it.
    EXPECT_EQ(registry.count(), 1);
}

}  // namespace
