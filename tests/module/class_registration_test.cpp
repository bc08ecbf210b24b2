/*
 * Tests how the manifest and the binding table together fill the class factory registry. A small
 * manifest with three bound sample classes shows the rules of registerManifestList: entries are
 * taken in list order, an entry without a binding is skipped, and a repeat adds nothing. The later
 * tests check the module's own tables and registration calls. The registry is one instance shared
 * by the tests, so its count is compared with a value read beforehand, not with a fixed total.
 */
#include "module/class_registration.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "frame/iptr.h"
#include "frame/nax_default_class_factory.h"
#include "frame/query_context.h"

namespace {

// The number only makes distinct types, so that each gets its own registrar and factory. kName is
// defined for 1, 2 and 3 alone; using className with another number would fail to link.
template <int N>
class Sample : public virtual INaxUnknown {
public:
    static const char* const kName;
    bool queryInterface(const char* name, void* context, bool) override {
        return queryInterfaceClass(name, context, this, className());
    }
    const char* className() const override { return kName; }
};
// A specialization like this has to be declared before the first code that uses the same kName.
template <>
const char* const Sample<1>::kName = "SampleOne";
template <>
const char* const Sample<2>::kName = "SampleTwo";
template <>
const char* const Sample<3>::kName = "SampleThree";

std::vector<std::string> gRegistrations;

// Notes the name before registering, so gRegistrations shows the order of the calls, while the
// registry's count shows what was really added.
template <class T>
void recordingRegistrar(const NaxID& id, const char* name) {
    gRegistrations.push_back(name);
    registerFactoryOnce<T>(id, name);
}

// SampleUnbuilt has no binding below and sits between bound entries, so skipping it must not end
// the run.
const ManifestEntry kSampleList[] = {
    {ClassList::command,
     1,
     "SampleTwo",
     "{5d0c3b8e-2f7a-4c61-9a0e-6c1f2b7d9e01}",
     {0x5d0c3b8e, 0x2f7a, 0x4c61, {0x9a, 0x0e, 0x6c, 0x1f, 0x2b, 0x7d, 0x9e, 0x01}}},
    {ClassList::command,
     2,
     "SampleUnbuilt",
     "{5d0c3b8e-2f7a-4c61-9a0e-6c1f2b7d9e02}",
     {0x5d0c3b8e, 0x2f7a, 0x4c61, {0x9a, 0x0e, 0x6c, 0x1f, 0x2b, 0x7d, 0x9e, 0x02}}},
    {ClassList::command,
     3,
     "SampleOne",
     "{5d0c3b8e-2f7a-4c61-9a0e-6c1f2b7d9e03}",
     {0x5d0c3b8e, 0x2f7a, 0x4c61, {0x9a, 0x0e, 0x6c, 0x1f, 0x2b, 0x7d, 0x9e, 0x03}}},
    {ClassList::command,
     4,
     "SampleThree",
     "{5d0c3b8e-2f7a-4c61-9a0e-6c1f2b7d9e04}",
     {0x5d0c3b8e, 0x2f7a, 0x4c61, {0x9a, 0x0e, 0x6c, 0x1f, 0x2b, 0x7d, 0x9e, 0x04}}},
};

// Bound in another order than the list's.
const ClassBinding kSampleBindings[] = {
    {"SampleThree", &recordingRegistrar<Sample<3>>},
    {"SampleOne", &recordingRegistrar<Sample<1>>},
    {"SampleTwo", &recordingRegistrar<Sample<2>>},
};

TEST(ClassRegistration, RegistersBoundEntriesInListOrderOnce) {
    NaxDefaultClassFactory* registry = NaxDefaultClassFactory::instance();
    const int before = registry->count();
    gRegistrations.clear();
    EXPECT_TRUE(registerManifestList(kSampleList, kSampleBindings));
    // The bindings stand in the order 3, 1, 2, but the result must follow the list: 2, 1, 3, with
    // the unbound entry left out.
    EXPECT_EQ(gRegistrations, (std::vector<std::string>{"SampleTwo", "SampleOne", "SampleThree"}));
    EXPECT_EQ(registry->count(), before + 3);

    EXPECT_TRUE(registerManifestList(kSampleList, kSampleBindings));
    EXPECT_EQ(registry->count(), before + 3) << "a second run registers nothing new";

    for (const ManifestEntry& entry : kSampleList) {
        SCOPED_TRACE(entry.name);
        const bool bound = findBinding(kSampleBindings, entry.name) != nullptr;
        INaxUnknown* made = nullptr;
        // An unbound identifier answers 0, and the loop moves on before made is used.
        EXPECT_EQ(registry->createInstance(entry.id.toId(), &made), bound ? 1 : 0);
        if (!bound) {
            EXPECT_EQ(registry->factoryName(entry.id.toId()), nullptr);
            continue;
        }
        // Takes a reference to the new object and drops it at the end of the pass.
        IPtr<INaxUnknown> object(made);
        ASSERT_TRUE(object);
        EXPECT_STREQ(object->className(), entry.name);
    }
}

TEST(ClassRegistration, EveryBindingNamesOneManifestClass) {
    std::set<std::string> seen;
    for (const ClassBinding& binding : classBindings()) {
        ASSERT_NE(binding.name, nullptr);
        EXPECT_NE(binding.registrar, nullptr) << binding.name;
        EXPECT_NE(findManifestEntry(binding.name), nullptr) << binding.name;
        // insert reports false for a name that is already in the set.
        EXPECT_TRUE(seen.insert(binding.name).second) << binding.name << " bound twice";
    }
}

// Every class of the three lists is built and bound: a binding dropped from
// the table (or a manifest line lost) changes these counts.
TEST(ClassRegistration, EveryManifestClassIsBound) {
    struct ListCount {
        ClassList list;
        size_t classes;
    };
    const ListCount expected[] = {
        {ClassList::command, 70}, {ClassList::algorithm, 49}, {ClassList::operation, 70}};
    for (const ListCount& each : expected) {
        SCOPED_TRACE(static_cast<int>(each.list));
        EXPECT_EQ(classManifest(each.list).size(), each.classes);
        size_t bound = 0;
        for (const ManifestEntry& entry : classManifest(each.list)) {
            // A missing binding is a non-fatal failure, so one run names each unbound class.
            if (findBinding(classBindings(), entry.name))
                ++bound;
            else
                ADD_FAILURE() << entry.name << " is not bound";
        }
        EXPECT_EQ(bound, each.classes);
    }
    // 70 + 49 + 70 = 189, which leaves no binding for the component's own manifest entry.
    EXPECT_EQ(classBindings().size(), 189u);
}

TEST(ClassRegistration, BoundClassesRegisterUnderTheirManifestEntries) {
    // The results of this first round are not checked; it only makes sure that the classes are
    // registered before the count is read. The second round must then succeed without changing
    // that count.
    registerCommandClasses();
    registerAlgorithmClasses();
    registerOperationClasses();
    NaxDefaultClassFactory* registry = NaxDefaultClassFactory::instance();
    const int count = registry->count();
    EXPECT_TRUE(registerCommandClasses());
    EXPECT_TRUE(registerAlgorithmClasses());
    EXPECT_TRUE(registerOperationClasses());
    EXPECT_EQ(registry->count(), count);

    for (ClassList list : kRegistrationLists) {
        for (const ManifestEntry& entry : classManifest(list)) {
            SCOPED_TRACE(entry.name);
            const NaxID id = entry.id.toId();
            if (!findBinding(classBindings(), entry.name)) {
                EXPECT_EQ(registry->factoryName(id), nullptr)
                    << "an unbound class is not registered";
                continue;
            }
            EXPECT_STREQ(registry->factoryName(id), entry.name);
            INaxUnknown* made = nullptr;
            EXPECT_EQ(registry->createInstance(id, &made), 1);
            // Fatal because the next lines call through made.
            ASSERT_NE(made, nullptr);
            // Read before the IPtr below adds its reference: a fresh object starts at 0.
            EXPECT_EQ(made->refCount(), 0);
            EXPECT_STREQ(made->className(), entry.name);
            // Gives the object an owner for the rest of the pass; without it nothing here would
            // release the object.
            IPtr<INaxUnknown> release(made);
        }
    }
}

}  // namespace
