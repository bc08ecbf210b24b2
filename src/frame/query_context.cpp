/*
 * Answers interface queries by name and, when the name is null, uses the same helper calls to list
 * the names an object reports. In a query, queryInterfaceClassRaw clears the slot and later
 * helpers treat a filled slot as found. In an enumeration, addName keeps a stack of open classes
 * whose top becomes the owner of each new entry, and closeClass pops it. listInterfaceNames sets
 * up such an enumeration and then thins out the result.
 */
#include "frame/query_context.h"

#include <cstring>

namespace {

constexpr const char* kStopNames[] = {"INaxComponent",       "INaxComponentManager",
                                      "INaxComponentLoader", "INaxComponentContainer",
                                      "INaxClassAccessGate", "LumComponentManager"};

void store(void* context, void* value) {
    if (context) *static_cast<void**>(context) = value;
}

bool sameName(const char* a, const char* b) {
    return std::strcmp(a, b) == 0;
}

void emptyLists(QueryContext* context) {
    if (context->names) context->names->clear();
    if (context->classes) context->classes->clear();
}

}  // namespace

QueryContext::QueryContext() {
    for (const char* stop : kStopNames)
        stopNames.insert(LumCString::borrowed(stop), 1);
}

void QueryContext::addName(const char* name, int isClass, QueryContext* context) {
    if (!context) return;
    // Abandonment is lasting: after one stop name, each further name only empties the lists again.
    if (context->abandoned || context->stopNames.find(LumCString::borrowed(name))) {
        context->abandoned = true;
        emptyLists(context);
        return;
    }
    if (context->names) {
        NameEntry entry;
        entry.name = LumCString(name);
        entry.isClass = isClass;
        if (context->classes && !context->classes->isEmpty())
            entry.owner = *context->classes->top();
        context->names->push(entry);
    }
    // The push comes after the entry is built, so a class entry is owned by its enclosing class
    // and not by itself. If B is listed inside A, B's owner is A, and interfaces added next belong
    // to B.
    if (isClass != 0 && context->classes) context->classes->push(LumCString(name));
}

void QueryContext::closeClass(QueryContext* context) {
    if (!context) return;
    if (context->abandoned) {
        emptyLists(context);
        return;
    }
    if (context->classes) context->classes->pop();
}

bool queryInterfaceClassRaw(const char* name, void* context, void* selfAsClass,
                            INaxUnknown* unknown, const char* className, bool notEnumerable) {
    if (!name) {
        // Answering true ends the caller's || chain, so the helpers after this one add no names
        // either.
        if (notEnumerable) return true;
        QueryContext::addName(className, 1, static_cast<QueryContext*>(context));
        return false;
    }
    store(context, nullptr);
    if (sameName(name, className)) {
        store(context, selfAsClass);
        return selfAsClass != nullptr;
    }
    if (sameName(name, INaxUnknown::kInterfaceName)) {
        store(context, unknown);
        return unknown != nullptr;
    }
    return false;
}

bool matchInterfaceNameRaw(const char* name, void* context, void* iface,
                           const char* interfaceName) {
    if (!name) {
        QueryContext::addName(interfaceName, 0, static_cast<QueryContext*>(context));
        return false;
    }
    // The pointer found first stays in the slot; a later helper does not overwrite it.
    if (queryFound(context)) return true;
    if (!iface || !sameName(name, interfaceName)) return false;
    store(context, iface);
    return true;
}

// The output list must not be null. Entries already in it are not cleared beforehand and take part
// in the duplicate check.
bool listInterfaceNames(IterStack<NameEntry>* out, INaxUnknown* object) {
    if (!object) return false;
    IterStack<LumCString> classes(9);
    QueryContext context;
    context.classes = &classes;
    context.names = out;
    object->queryInterface(nullptr, &context, false);
    if (context.abandoned) out->clear();

    // Remove duplicates from the last entry down to the second: entry i goes
    // when an earlier entry has its name and is either the first entry or
    // has the same owner.
    for (int i = out->count(); i >= 2; --i) {
        const NameEntry& entry = (*out)[i];
        for (int j = 1; j < i; ++j) {
            const NameEntry& earlier = (*out)[j];
            if (earlier.name == entry.name && (j == 1 || earlier.owner == entry.owner)) {
                // The entry reference points at the removed element, so the loop must be left at
                // once. Going from the end down, a removal does not shift the entries still to be
                // checked.
                out->removeAt(i);
                break;
            }
        }
    }
    return true;
}
