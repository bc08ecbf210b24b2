#pragma once
// The query-by-name protocol. A class's queryInterface is a chain of helper
// calls joined by ||: queryInterfaceClass with its own name, then
// matchInterfaceName for each interface it implements directly and the
// static helper of each implementation base. In query mode the first match
// wins; in enumeration mode (null name) every helper runs and appends its
// names to a QueryContext, a base's names bracketed by its class entry and
// QueryContext::closeClass.

#include "frame/lum_cstring.h"
#include "frame/name_set.h"
#include "frame/nax_object.h"
#include "runtime/iter_stack.h"

// One line of an enumeration: a class or interface name and the innermost
// class that was being listed when it was added (null for the outermost).
struct NameEntry {
    LumCString name;
    int isClass = 0;  // 1 for a class name, 0 for an interface name
    LumCString owner;
};

// The record passed as `context` in enumeration mode. Field order is fixed:
// hosts fill it too.
class QueryContext {
public:
    // Both lists null, not abandoned, the six stop names in the stop list.
    QueryContext();
    QueryContext(const QueryContext&) = delete;
    QueryContext& operator=(const QueryContext&) = delete;

    // Appends a name, or abandons the enumeration (every list emptied) at a
    // stop name; does nothing for a null context.
    static void addName(const char* name, int isClass, QueryContext* context);
    // Ends the listing of the class on top of the class stack.
    static void closeClass(QueryContext* context);

    IterStack<LumCString>* classes = nullptr;  // class being listed on top
    IterStack<NameEntry>* names = nullptr;     // the output list
    NameSet stopNames;
    bool abandoned = false;
};

// True when a query-mode context holds a found pointer.
inline bool queryFound(void* context) {
    return context && *static_cast<void**>(context) != nullptr;
}

// The first helper of every queryInterface: the class name answers the object
// itself (selfAsClass), "INaxUnknown" its INaxUnknown part. In enumeration
// mode a class that is not enumerable answers true and adds nothing.
bool queryInterfaceClassRaw(const char* name, void* context, void* selfAsClass,
                            INaxUnknown* unknown, const char* className, bool notEnumerable);

// Stores `iface` when the name is `interfaceName`; answers whether the found
// slot holds a pointer. Enumeration mode adds the interface name.
bool matchInterfaceNameRaw(const char* name, void* context, void* iface, const char* interfaceName);

template <class C>
bool queryInterfaceClass(const char* name, void* context, C* self, const char* className,
                         bool notEnumerable = false) {
    INaxUnknown* unknown = self ? static_cast<INaxUnknown*>(self) : nullptr;
    return queryInterfaceClassRaw(name, context, static_cast<void*>(self), unknown, className,
                                  notEnumerable);
}

template <class I>
bool matchInterfaceName(const char* name, void* context, I* iface, const char* interfaceName) {
    return matchInterfaceNameRaw(name, context, static_cast<void*>(iface), interfaceName);
}

// The frame of a base class's static helper: query mode answers at once when
// something was already found, then runs `chain` and answers whether the slot
// is set; enumeration mode runs `chain` and closes the base's class entry.
template <class Chain>
bool queryBase(const char* name, void* context, Chain chain) {
    if (name) {
        if (queryFound(context)) return true;
        chain();
        return queryFound(context);
    }
    chain();
    QueryContext::closeClass(static_cast<QueryContext*>(context));
    return false;
}

// Lists the class and interface names an object answers, with duplicates
// removed. False for a null object; an object that reports a stop name
// (component-framework objects) yields an empty list.
bool listInterfaceNames(IterStack<NameEntry>* out, INaxUnknown* object);
