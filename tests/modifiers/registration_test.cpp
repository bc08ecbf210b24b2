// The registered modifier classes: bound under their manifest names and
// identifiers, and made by the registry as objects answering their interfaces.

#include <gtest/gtest.h>

#include "frame/iptr.h"
#include "frame/nax_default_class_factory.h"
#include "modifiers/icomplex0d_modifier.h"
#include "modifiers/icomplex0d_uniform_sampler.h"
#include "modifiers/ioctaplex.h"
#include "module/class_binding.h"
#include "module/class_manifest.h"
#include "support/paged_fixture.h"

namespace {

class ModifierRegistrationTest : public PagedTest {};

TEST_F(ModifierRegistrationTest, ClassesAreBoundUnderTheirIdentifiers) {
    struct Case {
        const char* name;
        NaxID id;
        const char* interfaceName;
    };
    const Case cases[] = {
        {"Complex0D_Modifier",
         NaxID(0xA5EF555A, 0xA457, 0x4F9E, 0xAA, 0x3C, 0xB9, 0xBB, 0x8D, 0x6A, 0x9B, 0xBE),
         IComplex0D_Modifier::kInterfaceName},
        {"Complex0D_UniformSampler",
         NaxID(0xF3EA7412, 0xC6F6, 0x4B29, 0xB4, 0x04, 0x93, 0xF0, 0x22, 0xAF, 0x1E, 0xA0),
         IComplex0D_UniformSampler::kInterfaceName},
        {"Octaplex",
         NaxID(0x854B20F6, 0x51B9, 0x4F07, 0x98, 0x32, 0x8F, 0xB2, 0x06, 0x60, 0x21, 0x7A),
         IOctaplex::kInterfaceName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ManifestEntry* entry = findManifestEntry(c.name);
        // An ASSERT leaves the whole test, so no null entry is dereferenced below, and the
        // remaining cases are skipped too.
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->list, ClassList::algorithm);
        EXPECT_TRUE(entry->id.toId() == c.id);
        const ClassBinding* binding = findBinding(classBindings(), c.name);
        ASSERT_NE(binding, nullptr);

        // The registrar runs before the registry is asked for anything, so both lookups below have
        // an entry under this id to find.
        binding->registrar(c.id, c.name);
        NaxDefaultClassFactory* registry = NaxDefaultClassFactory::instance();
        EXPECT_STREQ(registry->factoryName(c.id), c.name);
        INaxUnknown* made = nullptr;
        // The object comes back through the second argument, and the answer is compared with 1;
        // the pointer is checked separately before use.
        EXPECT_EQ(registry->createInstance(c.id, &made), 1);
        ASSERT_NE(made, nullptr);
        // held lives to the end of the loop body, so the raw pointer stays usable for the
        // remaining checks.
        IPtr<INaxUnknown> held(made);
        EXPECT_STREQ(made->className(), c.name);
        void* found = nullptr;
        // The answer and the pointer are both checked, so an object that says yes without filling
        // the pointer still fails the test.
        EXPECT_TRUE(made->queryInterface(c.interfaceName, &found, false));
        EXPECT_NE(found, nullptr);
    }
}

}  // namespace
