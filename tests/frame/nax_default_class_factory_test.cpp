/*
 * Tests a registry that maps class identifiers to item factories and creates objects through them.
 * A factory enters itself in the registry passed to its constructor; createInstance then finds it
 * by identifier and hands out an object with count zero. first and next walk the identifiers, with
 * one variable serving as both the current position and the result. Each test has its own local
 * registry, so no registration carries over.
 */
#include "frame/nax_default_class_factory.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "frame/nax_item_factory.h"
#include "frame/query_context.h"

namespace {

class Probe : public virtual INaxUnknown {
public:
    bool queryInterface(const char* name, void* context, bool) override {
        return queryInterfaceClass(name, context, this, className());
    }
    const char* className() const override { return "Probe"; }
};

// Changes the class name only, so a test can tell which of two factories made an object.
class OtherProbe : public Probe {
public:
    const char* className() const override { return "OtherProbe"; }
};

// Only the first two fields vary, so a test can choose identifiers that share data1 or differ in
// it.
NaxID classIdWith(uint32_t data1, uint16_t data2) {
    return NaxID(data1, data2, 0x4000, 0x80, 0, 0, 0, 0, 0, 0, 2);
}

TEST(NaxDefaultClassFactory, EmptyRegistryAnswersNothing) {
    NaxDefaultClassFactory registry;
    // Starts with a known value to show that first() leaves it alone when there is nothing to
    // report.
    NaxID out = classIdWith(3, 3);
    EXPECT_EQ(registry.count(), 0);
    EXPECT_FALSE(registry.first(&out));
    EXPECT_EQ(out, classIdWith(3, 3));
    EXPECT_FALSE(registry.next(&out));

    // The sentinel is only compared and never dereferenced, so its address need not belong to an
    // object.
    INaxUnknown* sentinel = reinterpret_cast<INaxUnknown*>(0x1234);
    INaxUnknown* made = sentinel;
    EXPECT_EQ(registry.createInstance(classIdWith(1, 1), &made), 0);
    EXPECT_EQ(made, sentinel) << "an unknown identifier leaves the out pointer as it was";
    EXPECT_EQ(registry.factoryName(classIdWith(1, 1)), nullptr);
}

TEST(NaxDefaultClassFactory, CreatesByIdentifierWithCountZero) {
    NaxDefaultClassFactory registry;
    NaxTClassItemFactory<Probe> factory(classIdWith(10, 1), "Probe", nullptr, &registry);
    INaxUnknown* made = nullptr;
    EXPECT_EQ(registry.createInstance(classIdWith(10, 1), &made), 1);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->refCount(), 0);
    EXPECT_STREQ(made->className(), "Probe");
    EXPECT_STREQ(registry.factoryName(classIdWith(10, 1)), "Probe");
    // No reference was taken, so the object is deleted directly instead of being released.
    delete made;
}

TEST(NaxDefaultClassFactory, SecondFactoryForAnIdentifierReplacesTheFirst) {
    NaxDefaultClassFactory registry;
    NaxTClassItemFactory<Probe> first(classIdWith(20, 1), "Probe", nullptr, &registry);
    NaxTClassItemFactory<OtherProbe> second(classIdWith(20, 1), "OtherProbe", nullptr, &registry);
    EXPECT_EQ(registry.count(), 1);
    EXPECT_STREQ(registry.factoryName(classIdWith(20, 1)), "OtherProbe");
    INaxUnknown* made = nullptr;
    registry.createInstance(classIdWith(20, 1), &made);
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->className(), "OtherProbe");
    delete made;
}

TEST(NaxDefaultClassFactory, EnumeratesEveryRegisteredIdentifierOnce) {
    NaxDefaultClassFactory registry;
    // A and B share data1, and 161 = 30 + 131, so all three meet in one chain if the table has 131
    // buckets and data1 is the hash. The walk must then neither skip nor repeat an entry.
    NaxTClassItemFactory<Probe> a(classIdWith(30, 1), "A", nullptr, &registry);
    NaxTClassItemFactory<Probe> b(classIdWith(30, 2), "B", nullptr, &registry);
    NaxTClassItemFactory<Probe> c(classIdWith(161, 1), "C", nullptr,
                                  &registry);  // same bucket as 30
    std::set<std::string> names;
    NaxID id;
    for (bool more = registry.first(&id); more; more = registry.next(&id))
        EXPECT_TRUE(names.insert(registry.factoryName(id)).second) << "reported twice";
    EXPECT_EQ(names, (std::set<std::string>{"A", "B", "C"}));
}

TEST(NaxDefaultClassFactory, FindIdsByNameMatchesCategoriesOnly) {
    NaxDefaultClassFactory registry;
    NaxTClassItemFactory<Probe> plain(classIdWith(40, 1), "Plain", nullptr, &registry);
    NaxTClassItemFactory<Probe> tool1(classIdWith(40, 2), "Tool1", "tools", &registry);
    NaxTClassItemFactory<Probe> tool2(classIdWith(41, 2), "Tool2", "tools", &registry);
    // toolsX begins with the wanted word, so a prefix match would list it as well; the category
    // has to match as a whole.
    NaxTClassItemFactory<Probe> other(classIdWith(42, 2), "Other", "toolsX", &registry);

    IterStack<NaxID> found;
    registry.findIdsByName("tools", &found);
    ASSERT_EQ(found.count(), 2);
    // The order of the results is left open, so they are compared as a set.
    std::set<uint32_t> data1s{found[1].data1(), found[2].data1()};
    EXPECT_EQ(data1s, (std::set<uint32_t>{40, 41}));

    IterStack<NaxID> none;
    registry.findIdsByName("Plain", &none);  // names are not categories
    EXPECT_EQ(none.count(), 0);
}

}  // namespace
