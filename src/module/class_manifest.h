#pragma once
// The class manifest: every class the module registers with the host, in the
// three registration lists (commands, algorithm and data classes, operation
// classes), each with its list position, class name and fixed identifier,
// plus the component's own identifier. The table is generated at build time
// from class_manifest.tsv and lives in initialised data; nothing is read or
// generated at run time.

#include <cstdint>
#include <cstring>
#include <span>

#include "frame/nax_id.h"

enum class ClassList { command, algorithm, operation, component };

// An identifier's four fields as plain data, so that the table needs no
// construction at load.
struct ClassIdValue {
    uint32_t data1;
    uint16_t data2;
    uint16_t data3;
    uint8_t data4[8];

    NaxID toId() const { return NaxID(data1, data2, data3, data4); }
};

struct ManifestEntry {
    ClassList list;
    int position;      // 1-based place in its list
    const char* name;  // the registered class name
    const char* text;  // the identifier in registry text form (lower case)
    ClassIdValue id;
};

// The entries of one list in registration order; the component list holds
// the single component entry.
std::span<const ManifestEntry> classManifest(ClassList list);

// The three registration lists in registration order.
inline constexpr ClassList kRegistrationLists[] = {ClassList::command, ClassList::algorithm,
                                                   ClassList::operation};

// The manifest entry of a registered class name, or null.
inline const ManifestEntry* findManifestEntry(const char* name) {
    if (!name) return nullptr;
    for (ClassList list : kRegistrationLists)
        for (const ManifestEntry& entry : classManifest(list))
            if (std::strcmp(entry.name, name) == 0) return &entry;
    return nullptr;
}

// The manifest entry registered under an identifier, or null.
inline const ManifestEntry* findManifestEntry(const NaxID& id) {
    for (ClassList list : kRegistrationLists)
        for (const ManifestEntry& entry : classManifest(list))
            if (entry.id.toId() == id) return &entry;
    return nullptr;
}

// The component's identifier.
inline NaxID componentIdFromManifest() {
    return classManifest(ClassList::component)[0].id.toId();
}
