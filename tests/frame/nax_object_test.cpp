/*
 * Checks how objects count their references, answer queries by name and list the names they know.
 * A query for one name goes straight to queryInterface, while listNames goes through
 * listInterfaceNames, which runs the same chain with a null name and a QueryContext that collects
 * entries. The helpers in a chain are joined with ||, so their order decides both which pointer
 * wins and how the list is sorted. The objects come from test_objects.h or are small local classes
 * shaped for one case. The hook test also changes global state and must undo it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/iptr.h"
#include "frame/module_seam.h"
#include "frame/query_context.h"
#include "support/host_fixture.h"
#include "test_objects.h"

namespace {

// The return value of queryInterface is dropped: tests judge a query by the pointer it leaves
// behind, so a miss has to write null.
void* query(INaxUnknown* object, const char* name) {
    void* found = reinterpret_cast<void*>(0x1);  // must be overwritten
    object->queryInterface(name, &found, false);
    return found;
}

struct Listed {
    std::string name;
    int isClass;
    // The class that was open when the name was added, or "<null>" for the entry that has none.
    std::string owner;
    bool operator==(const Listed&) const = default;
};

std::vector<Listed> listNames(INaxUnknown* object) {
    IterStack<NameEntry> out(4);
    EXPECT_TRUE(listInterfaceNames(&out, object));
    std::vector<Listed> result;
    // Positions run from 1 to count() inclusive. A null owner becomes text because a std::string
    // must not be built from a null pointer.
    for (int i = 1; i <= out.count(); ++i)
        result.push_back({out[i].name.c_str(), out[i].isClass,
                          out[i].owner.c_str() ? out[i].owner.c_str() : "<null>"});
    return result;
}

}  // namespace

TEST(ReferenceCounting, WithoutHookLastReleaseMarksMinus42ThenDestroys) {
    int seenCount = 0;
    // The callback runs in the destructor, the last moment the count can be read; after the final
    // release the pointer is dead.
    auto* object = new TestObject([&](TestObject* self) { seenCount = self->refCount(); });
    EXPECT_EQ(object->refCount(), 0);
    object->addRef();
    object->addRef();
    object->release();
    EXPECT_EQ(seenCount, 0);  // not destroyed yet
    EXPECT_EQ(object->refCount(), 1);
    object->release();
    EXPECT_EQ(seenCount, -42);
}

class CountingHook : public StandInHost {
public:
    bool decrement(int* refCount) override {
        // The base does the counting before the veto applies, so the count drops and the call is
        // recorded even when destruction is refused.
        const bool reachedZero = StandInHost::decrement(refCount);
        return reachedZero && allowDestruction;
    }
    bool allowDestruction = true;
};

TEST(ReferenceCounting, HookCountsAndDecidesDestruction) {
    CountingHook hook;
    module_seam::setHostHook(&hook);
    bool destroyed = false;
    auto* object = new TestObject([&](TestObject*) { destroyed = true; });
    object->addRef();
    EXPECT_EQ(hook.incrementCalls(), 1);
    EXPECT_EQ(object->refCount(), 1);

    // The count goes from 1 to 0, but decrement returns false, so the object lives on with no
    // references.
    hook.allowDestruction = false;
    object->release();
    EXPECT_EQ(hook.decrementCalls(), 1);
    EXPECT_FALSE(destroyed);  // the hook said no
    EXPECT_EQ(object->refCount(), 0);

    hook.allowDestruction = true;
    // From the 0 left behind, the count goes to 1 and back to 0, this time with consent. Without
    // this second round the object would leak.
    object->addRef();
    object->release();
    EXPECT_TRUE(destroyed);
    // The hook is a local variable, so the global pointer to it must be dropped before the test
    // returns.
    module_seam::clearHostHook();
}

TEST(QueryInterface, AnswersClassUnknownAndInterfaces) {
    IPtr<TestObject> object(new TestObject);
    TestObject* self = object.get();
    // Expected pointers are cast to the interface before void*, because a virtual base can lie at
    // another address than the object itself.
    EXPECT_EQ(query(self, "TestObject"), static_cast<void*>(self));
    EXPECT_EQ(query(self, "INaxUnknown"), static_cast<void*>(static_cast<INaxUnknown*>(self)));
    EXPECT_EQ(query(self, "IAlpha"), static_cast<void*>(static_cast<IAlpha*>(self)));
    EXPECT_EQ(query(self, "IBeta"), static_cast<void*>(static_cast<IBeta*>(self)));
    EXPECT_EQ(query(self, "IGamma"), static_cast<void*>(static_cast<IGamma*>(self)));
    // A base's class name answers the object seen as that base.
    EXPECT_EQ(query(self, "TestBase"), static_cast<void*>(static_cast<TestBase*>(self)));
    EXPECT_EQ(query(self, "IUnknownThing"), nullptr);
    EXPECT_EQ(static_cast<IBeta*>(query(self, "IBeta"))->beta(), 2);
    // The one reference is held by the IPtr.
    EXPECT_EQ(self->refCount(), 1);  // queries add no reference
}

TEST(QueryInterface, FirstMatchStopsTheChain) {
    // A class answering the same interface twice: the first helper wins.
    struct Twice : public virtual IAlpha {
        int alpha() override { return 7; }
        bool queryInterface(const char* name, void* context, bool) override {
            return queryInterfaceClass(name, context, this, "Twice") ||
                   matchInterfaceName(name, context, static_cast<IAlpha*>(this), "IAlpha") ||
                   matchInterfaceName(name, context, reinterpret_cast<IAlpha*>(&marker), "IAlpha");
        }
        const char* className() const override { return "Twice"; }
        // Its address plays a second IAlpha. If the chain ran on after the first match, found
        // would end up here. It is only compared, never called through.
        int marker = 0;
    };
    IPtr<Twice> object(new Twice);
    EXPECT_EQ(query(object.get(), "IAlpha"),
              static_cast<void*>(static_cast<IAlpha*>(object.get())));
}

TEST(QueryInterface, NullContextAnswersWithoutWriting) {
    IPtr<TestObject> object(new TestObject);
    EXPECT_TRUE(object->queryInterface("IBeta", nullptr, false));
    EXPECT_TRUE(object->queryInterface("TestObject", nullptr, false));
    EXPECT_FALSE(object->queryInterface("INope", nullptr, false));
    EXPECT_FALSE(object->queryInterface(nullptr, nullptr, false));  // enumeration adds nothing
}

TEST(QueryInterface, EnumerationListsNamesKindsAndOwnersInChainOrder) {
    IPtr<TestObject> object(new TestObject);
    // The base's chain runs inside TestObject's, so TestBase and its IAlpha come before IBeta.
    // Closing the base makes TestObject the owner again for IBeta and IGamma.
    const std::vector<Listed> expected = {
        {"TestObject", 1, "<null>"}, {"TestBase", 1, "TestObject"}, {"IAlpha", 0, "TestBase"},
        {"IBeta", 0, "TestObject"},  {"IGamma", 0, "TestObject"},
    };
    EXPECT_EQ(listNames(object.get()), expected);
    EXPECT_FALSE(listInterfaceNames(nullptr, nullptr));
}

TEST(QueryInterface, DuplicatesRemovedByFirstEntryOrSameOwner) {
    // Names reported directly through QueryContext to shape the list.
    struct Reporter : public virtual INaxUnknown {
        bool queryInterface(const char* name, void* context, bool) override {
            if (name) return queryInterfaceClass(name, context, this, "Reporter");
            auto* ctx = static_cast<QueryContext*>(context);
            // A class entry becomes the owner of what follows until closeClass. The six names are
            // thus added with the owners none, Reporter, Reporter, Inner, Inner and Reporter, and
            // four of them remain.
            QueryContext::addName("Reporter", 1, ctx);
            QueryContext::addName("IX", 0, ctx);
            QueryContext::addName("Inner", 1, ctx);
            QueryContext::addName("IX", 0, ctx);        // other owner: stays
            QueryContext::addName("Reporter", 0, ctx);  // name of the first entry: goes
            QueryContext::closeClass(ctx);
            QueryContext::addName("IX", 0, ctx);  // same owner as the first IX: goes
            return false;
        }
        const char* className() const override { return "Reporter"; }
    };
    IPtr<Reporter> object(new Reporter);
    const std::vector<Listed> expected = {
        {"Reporter", 1, "<null>"},
        {"IX", 0, "Reporter"},
        {"Inner", 1, "Reporter"},
        {"IX", 0, "Inner"},
    };
    EXPECT_EQ(listNames(object.get()), expected);
}

TEST(QueryInterface, StopNameEmptiesTheList) {
    for (const char* stop :
         {"INaxComponent", "INaxComponentManager", "INaxComponentLoader", "INaxComponentContainer",
          "INaxClassAccessGate", "LumComponentManager"}) {
        struct Stopper : public virtual INaxUnknown {
            // Keeps only the pointer, which is enough for string literals.
            explicit Stopper(const char* s) : stop(s) {}
            bool queryInterface(const char* name, void* context, bool) override {
                // The stop name sits between two ordinary ones, so an empty list shows that names
                // already collected are dropped too. listInterfaceNames still returns true.
                return queryInterfaceClass(name, context, this, "Stopper") ||
                       matchInterfaceName(name, context, this, "IBefore") ||
                       matchInterfaceName(name, context, this, stop) ||
                       matchInterfaceName(name, context, this, "IAfter");
            }
            const char* className() const override { return "Stopper"; }
            const char* stop;
        };
        IPtr<Stopper> object(new Stopper(stop));
        EXPECT_TRUE(listNames(object.get()).empty()) << stop;
    }
}

TEST(QueryInterface, NotEnumerableClassListsNothing) {
    struct Hidden : public virtual INaxUnknown {
        bool queryInterface(const char* name, void* context, bool) override {
            // The last argument keeps the class out of enumeration, and IShown behind it goes
            // unlisted as well, though asking for it by name still works.
            return queryInterfaceClass(name, context, this, "Hidden", true) ||
                   matchInterfaceName(name, context, this, "IShown");
        }
        const char* className() const override { return "Hidden"; }
    };
    IPtr<Hidden> object(new Hidden);
    EXPECT_TRUE(listNames(object.get()).empty());
    EXPECT_NE(query(object.get(), "IShown"), nullptr);
}
