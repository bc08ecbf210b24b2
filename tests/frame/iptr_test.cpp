/*
 * Checks the reference-counting pointers, the host look-ups behind them and the containers of
 * counted objects. Test objects start with a count of zero and call back when they are destroyed,
 * so a test can follow both the count and the moment of destruction. IPtr owns a reference, SPtr
 * obtains its object from the host by interface name, and QueryCast only asks for an interface
 * without holding it.
 */
#include <gtest/gtest.h>

#include "frame/iptr.h"
#include "frame/owned_pointers.h"
#include "support/host_fixture.h"
#include "test_objects.h"

TEST(IPtr, HoldsOneReference) {
    bool destroyed = false;
    auto* object = new TestObject([&](TestObject*) { destroyed = true; });
    {
        // The object has no reference until this pointer adds one. When the block ends the last
        // one goes and the object is destroyed, so the raw pointer must not be used after it.
        IPtr<IBeta> beta(object);
        EXPECT_EQ(object->refCount(), 1);
        IPtr<IBeta> second(beta);
        EXPECT_EQ(object->refCount(), 2);
        EXPECT_EQ(beta->beta(), 2);
        EXPECT_EQ(beta.unknown(), static_cast<INaxUnknown*>(object));
    }
    EXPECT_TRUE(destroyed);
    IPtr<IBeta> empty;  // destroying an empty pointer releases nothing
    EXPECT_FALSE(empty);
}

// The count is 1 throughout, so an assignment that released the old object first would destroy the
// one it is about to store.
TEST(IPtr, SelfAssignmentKeepsTheLastReferenceAlive) {
    bool destroyed = false;
    IPtr<TestObject> held(new TestObject([&](TestObject*) { destroyed = true; }));
    TestObject* raw = held.get();
    held = raw;
    held = held;
    held.assign(raw);  // adds before it releases
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(raw->refCount(), 1);
    held.release();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(held.get(), nullptr);
}

TEST(SPtr, EmptyBeforeTheHookFilledAfter) {
    bool destroyed = false;
    auto* service = new TestObject([&](TestObject*) { destroyed = true; });
    IPtr<TestObject> keep(service);
    {
        // Built before any host is hooked, this pointer stays empty until resolve is called again;
        // one built under the hook, like the later "after", is filled by its constructor.
        SPtr<IGamma> before;
        EXPECT_FALSE(before);
        EXPECT_EQ(before.resolve(), 0);

        ScopedHost scoped;
        scoped.host().addService("IGamma", service);
        EXPECT_EQ(service->refCount(), 2);
        EXPECT_EQ(before.resolve(), 1);
        ASSERT_TRUE(before);
        EXPECT_EQ(before->gamma(), 3);
        EXPECT_EQ(service->refCount(), 3);  // the service pointer adds one
        SPtr<IGamma> after;
        EXPECT_EQ(service->refCount(), 4);
        SPtr<IAlpha> missing;  // the host offers no "IAlpha"
        EXPECT_FALSE(missing);
        // This pointer was declared before the host and so outlives it in this block; it is
        // emptied by hand while the host still exists.
        before.release();
        after.release();
    }
    // Of the four references, the two service pointers' and the host's are gone, leaving the one
    // in keep.
    EXPECT_EQ(service->refCount(), 1);
    EXPECT_FALSE(destroyed);
}

TEST(SPtr, LookupWithoutHookLeavesOutPointerUnchanged) {
    // A recognisable value that is only compared, never dereferenced; it shows that a failed call
    // does not even write null.
    void* out = reinterpret_cast<void*>(0x1234);
    const LumCString name = LumCString::borrowed("IGamma");
    EXPECT_EQ(lookupHostService(&name, &out), 0);
    EXPECT_EQ(out, reinterpret_cast<void*>(0x1234));
    EXPECT_EQ(createHostObject(nullptr, &name, &out), 0);
    EXPECT_EQ(out, reinterpret_cast<void*>(0x1234));
}

TEST(QueryCast, AsksWithoutAReference) {
    IPtr<TestObject> object(new TestObject);
    QueryCast<IBeta> beta(object.get());
    ASSERT_TRUE(beta);
    EXPECT_EQ(beta->beta(), 2);
    EXPECT_EQ(object->refCount(), 1);
    // The query also works from one interface back to the concrete class, and a null source gives
    // an empty result.
    QueryCast<TestObject> self(static_cast<IGamma*>(object.get()));
    EXPECT_EQ(self.get(), object.get());
    QueryCast<IBeta> none(static_cast<TestObject*>(nullptr));
    EXPECT_FALSE(none);
}

TEST(OwnedPointers, ArrayGrowthMovesReferences) {
    IPtr<TestObject> objects[4] = {new TestObject, new TestObject, new TestObject, new TestObject};
    IterStack<IPtr<IBeta>> array(4);  // capacity 5
    for (int i = 1; i <= 4; ++i)
        array.at(i) = objects[i - 1].get();
    EXPECT_EQ(objects[0]->refCount(), 2);
    // Index 9 lies beyond the capacity of 5 and forces a reallocation. Each count must stay at 2,
    // one for objects and one for the array; a lost or doubled reference would show up here.
    array.at(9);
    EXPECT_EQ(array.capacity(), 10);
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(array[i].get(), static_cast<IBeta*>(objects[i - 1].get()));
        EXPECT_EQ(objects[i - 1]->refCount(), 2);
    }
}

TEST(OwnedPointers, ReleaseAllAndDeleteAll) {
    std::vector<int> order;
    IterStack<IAlpha*> stack(2);
    for (int i = 1; i <= 3; ++i) {
        auto* object = new TestObject([&order, i](TestObject*) { order.push_back(i); });
        // The stack stores plain pointers and adds no reference, so the one that releaseAll gives
        // back is taken here.
        object->addRef();
        stack.push(object);
    }
    // A null entry has to be skipped; the others are released from the top down.
    stack.push(nullptr);
    releaseAll(stack);
    EXPECT_TRUE(stack.isEmpty());
    EXPECT_EQ(order, (std::vector<int>{3, 2, 1}));

    order.clear();
    IterStack<IAlpha*> owned(2);
    // These objects never receive a reference: deleteAll destroys them outright, again from the
    // top.
    owned.push(new TestObject([&order](TestObject*) { order.push_back(1); }));
    owned.push(new TestObject([&order](TestObject*) { order.push_back(2); }));
    deleteAll(owned);
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
}
