/*
 * Finds out which classes answer which interface names by making a trial object of each registered
 * class. build fills one map from class names and one from interface names; resolve only reads
 * these, so it reflects the last build and creates nothing.
 */
#include "host/services/module_class_index.h"

#include <algorithm>

#include "frame/iptr.h"
#include "frame/query_context.h"
#include "host_api/inax_component.h"

void ModuleClassIndex::clear() {
    classByName_.clear();
    answering_.clear();
}

void forEachModuleObject(INaxComponent* component, INaxCompInternal* internal,
                         const std::function<void(const NaxID&, INaxUnknown*)>& visit) {
    if (!component || !internal) return;
    std::vector<NaxID> ids;
    NaxID id;
    for (bool more = internal->firstClass(&id); more; more = internal->nextClass(&id))
        ids.push_back(id);
    for (const NaxID& classId : ids) {
        INaxUnknown* made = nullptr;
        component->createInstance(classId, &made);
        IPtr<INaxUnknown> object(made);  // released when this pass ends
        visit(classId, object.get());
    }
}

void ModuleClassIndex::build(INaxComponent* component, INaxCompInternal* internal) {
    clear();
    forEachModuleObject(component, internal, [&](const NaxID& classId, INaxUnknown* object) {
        const char* name = internal->classNameOf(classId);
        if (!name) return;
        // Stored before the object check, so a class that made no object still counts in
        // classCount. If a name comes twice, the later class replaces the earlier.
        classByName_[name] = classId;
        if (!object) return;
        IterStack<NameEntry> names;
        listInterfaceNames(&names, object);
        for (int i = 1; i <= names.count(); ++i) {
            const NameEntry& entry = names[i];
            if (entry.isClass != 0 || entry.name.isEmpty()) continue;
            std::vector<NaxID>& classes = answering_[entry.name.c_str()];
            // An interface name listed twice by one object must not enter its class twice, or
            // resolve would take a single answer for an ambiguous one.
            if (std::find(classes.begin(), classes.end(), classId) == classes.end())
                classes.push_back(classId);
        }
    });
}

NaxID ModuleClassIndex::resolve(const std::string& interfaceName) const {
    auto answered = answering_.find(interfaceName);
    if (answered == answering_.end()) return NaxID();
    const std::vector<NaxID>& classes = answered->second;
    // "IFoo" prefers class "Foo", but only if that class itself answered "IFoo"; a matching name
    // alone is not enough.
    if (interfaceName.size() > 1 && interfaceName[0] == 'I') {
        auto named = classByName_.find(interfaceName.substr(1));
        if (named != classByName_.end() &&
            std::find(classes.begin(), classes.end(), named->second) != classes.end())
            return named->second;
    }
    return classes.size() == 1 ? classes.front() : NaxID();
}
