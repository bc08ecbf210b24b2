// The built module loaded as the program loads it, and its exported symbols.

#include "app/loaded_module.h"

#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/program_services.h"
#include "frame/iptr.h"
#include "host_api/inax_component.h"
#include "host_api/inax_mmanager.h"
#include "module/class_manifest.h"
#include "runtime/nax_mm_manager.h"

namespace {

// The names of the global and weak symbols a shared object defines in its
// dynamic symbol table (what it exports). Empty when the file is no 64-bit ELF.
std::set<std::string> exportedSymbols(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
    std::set<std::string> names;
    if (bytes.size() < sizeof(Elf64_Ehdr)) return names;
    Elf64_Ehdr header;
    std::memcpy(&header, bytes.data(), sizeof header);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64)
        return names;
    auto section = [&](size_t index) {
        Elf64_Shdr shdr{};
        const size_t offset = header.e_shoff + index * header.e_shentsize;
        if (index < header.e_shnum && offset + sizeof shdr <= bytes.size())
            std::memcpy(&shdr, bytes.data() + offset, sizeof shdr);
        return shdr;
    };
    for (size_t i = 0; i < header.e_shnum; ++i) {
        const Elf64_Shdr symbols = section(i);
        if (symbols.sh_type != SHT_DYNSYM || symbols.sh_entsize != sizeof(Elf64_Sym)) continue;
        const Elf64_Shdr strings = section(symbols.sh_link);
        if (symbols.sh_offset + symbols.sh_size > bytes.size() ||
            strings.sh_offset + strings.sh_size > bytes.size())
            return names;
        for (size_t k = 0; k < symbols.sh_size / sizeof(Elf64_Sym); ++k) {
            Elf64_Sym symbol;
            std::memcpy(&symbol, bytes.data() + symbols.sh_offset + k * sizeof symbol,
                        sizeof symbol);
            const int binding = ELF64_ST_BIND(symbol.st_info);
            if (symbol.st_shndx == SHN_UNDEF || (binding != STB_GLOBAL && binding != STB_WEAK))
                continue;
            if (symbol.st_name >= strings.sh_size) continue;
            const char* name = bytes.data() + strings.sh_offset + symbol.st_name;
            names.insert(std::string(name, strnlen(name, strings.sh_size - symbol.st_name)));
        }
    }
    return names;
}

TEST(BuiltModule, ExportsEntryPointAndNothingElse) {
    EXPECT_EQ(exportedSymbols(CLOUDOPS_MODULE_PATH), (std::set<std::string>{"EntryPoint"}));
}

TEST(BuiltModule, LoadsAttachesAndIdentifiesItself) {
    LoadedModule module;
    ASSERT_TRUE(module.load(CLOUDOPS_MODULE_PATH)) << module.error();
    EXPECT_EQ(module.version(), 100);
    INaxCompInternal* internal = module.host().componentInternal();
    ASSERT_NE(internal, nullptr);
    EXPECT_STREQ(internal->componentName(), "CloudOpsComponent");
    EXPECT_STREQ(internal->buildStamp(), "2011-10-27 17:52");
    EXPECT_STREQ(module.host().component()->buildStamp(), "2011-10-27 17:52");
    // The module registers every class of the three lists: 70 commands, 49
    // algorithm and data classes, 70 operation classes.
    EXPECT_EQ(internal->classCount(), 189);
    std::map<ClassList, int> perList;
    NaxID classId;
    for (bool more = internal->firstClass(&classId); more; more = internal->nextClass(&classId)) {
        const ManifestEntry* entry = findManifestEntry(classId);
        ASSERT_NE(entry, nullptr) << classId.toText().c_str() << " is not in the manifest";
        EXPECT_STREQ(internal->classNameOf(classId), entry->name);
        ++perList[entry->list];
    }
    EXPECT_EQ(perList, (std::map<ClassList, int>{{ClassList::command, 70},
                                                 {ClassList::algorithm, 49},
                                                 {ClassList::operation, 70}}));

    // Loading again (another component of the same library) works as well,
    // and this program's block memory manager is then the new host's (the
    // manager whose parallel sections the thread pools open): with the
    // first host's kept, blocks made by two workers at once were lost.
    ASSERT_TRUE(module.load(CLOUDOPS_MODULE_PATH, addProgramServices)) << module.error();
    ASSERT_NE(NaxMM::manager(), nullptr);
    ASSERT_TRUE(module.load(CLOUDOPS_MODULE_PATH, addProgramServices)) << module.error();
    EXPECT_EQ(module.version(), 100);
    const SPtr<NaxMM::INaxMManager> hosts;
    ASSERT_NE(hosts.get(), nullptr);
    EXPECT_EQ(NaxMM::manager(), hosts.get());
}

TEST(BuiltModule, LoadFailuresGiveOneLineReasons) {
    struct Case {
        const char* path;
        const char* mentions;
    };
    const Case cases[] = {
        {"/nonexistent/libcloudops.so", "cannot load the module"},
        {CLOUDOPS_APP_PATH, "cannot load the module"},  // an executable, not a library
        {"libm.so.6", "has no EntryPoint"},
    };
    for (const Case& c : cases) {
        LoadedModule module;
        EXPECT_FALSE(module.load(c.path)) << c.path;
        EXPECT_NE(module.error().find(c.mentions), std::string::npos) << module.error();
        EXPECT_EQ(module.error().find('\n'), std::string::npos) << module.error();
    }
}

}  // namespace
