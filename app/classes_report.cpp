/*
 * Prints a component's identity and class count, then checks its registrations against the class
 * manifest in one of two directions. With `unboundOnly` it goes from the manifest to the
 * component; otherwise it follows the component's own enumeration and looks each class up in the
 * manifest. Both directions compare identifier and name, and the heading lines are not part of the
 * count returned.
 */
#include "app/classes_report.h"

#include <cstring>
#include <ostream>
#include <set>
#include <string>

#include "host_api/inax_component.h"
#include "module/class_manifest.h"

namespace {

const char* listName(ClassList list) {
    switch (list) {
        case ClassList::command:
            return "command";
        case ClassList::algorithm:
            return "algorithm";
        case ClassList::operation:
            return "operation";
        case ClassList::component:
            return "component";
    }
    // Reached only by a value outside the four lists; it prints as an empty name.
    return "";
}

// Sums over the same lists the unbound walk visits, so the total in the heading covers exactly the
// entries that walk can print.
int manifestSize() {
    int size = 0;
    for (ClassList list : kRegistrationLists)
        size += static_cast<int>(classManifest(list).size());
    return size;
}

// A manifest entry is bound when the module registers its identifier under its name.
bool isRegistered(INaxCompInternal* component, const ManifestEntry& entry) {
    const char* name = component->classNameOf(entry.id.toId());
    // The null test comes first because strcmp may not be given null; an identifier without a name
    // counts as not registered.
    return name && std::strcmp(name, entry.name) == 0;
}

}  // namespace

int printClassesReport(std::ostream& out, INaxCompInternal* component, int version,
                       bool unboundOnly) {
    const NaxID* id = component->componentId();
    out << "component:   " << component->componentName() << ' ' << (id ? id->toText().c_str() : "")
        << '\n';
    out << "build stamp: " << component->buildStamp() << '\n';
    out << "version:     " << version << '\n';
    out << "classes:     " << component->classCount() << " registered of " << manifestSize()
        << " in the manifest\n";

    int lines = 0;
    if (unboundOnly) {
        for (ClassList list : kRegistrationLists)
            for (const ManifestEntry& entry : classManifest(list))
                if (!isRegistered(component, entry)) {
                    out << entry.text << ' ' << entry.name << " (" << listName(entry.list) << ' '
                        << entry.position << ")\n";
                    ++lines;
                }
        return lines;
    }

    NaxID classId;
    // Both calls fill the same `classId`, so the body must leave it unchanged. If `firstClass`
    // answers false, no line is printed and the result is 0.
    for (bool more = component->firstClass(&classId); more; more = component->nextClass(&classId)) {
        const char* name = component->classNameOf(classId);
        const ManifestEntry* entry = findManifestEntry(classId);
        out << classId.toText() << ' ' << (name ? name : "?");
        // An identifier the manifest holds under a different name is marked too, as is a class for
        // which the component gives no name.
        if (!entry || !name || std::strcmp(entry->name, name) != 0) out << " (not in the manifest)";
        out << '\n';
        ++lines;
    }
    return lines;
}
