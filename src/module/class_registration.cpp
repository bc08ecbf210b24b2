/*
 * Joins the manifest to the binding table: the manifest decides the order and the identifiers, the
 * table supplies the code that makes each factory. The three public functions differ only in the
 * list they pass to the shared loop.
 */
#include "module/class_registration.h"

// Both spans are parameters, so the loop can run on other tables than the module's own. The name
// handed to the registrar is the manifest's pointer, not the binding's.
bool registerManifestList(std::span<const ManifestEntry> list,
                          std::span<const ClassBinding> bindings) {
    // Entries without a binding are passed over silently, and an empty list does nothing. An
    // exception from a factory's constructor leaves the loop at that entry; factories already made
    // remain, and a repeated call goes past them and tries the failed one again.
    for (const ManifestEntry& entry : list)
        if (const ClassBinding* binding = findBinding(bindings, entry.name))
            binding->registrar(entry.id.toId(), entry.name);
    // True says that the walk reached its end, not that each entry was bound.
    return true;
}

// A name bound in the table but listed elsewhere in the manifest is not picked up here, since the
// walk follows the command list alone.
bool registerCommandClasses() {
    return registerManifestList(classManifest(ClassList::command), classBindings());
}

// Data classes come through this list too, as the manifest has no separate one for them.
bool registerAlgorithmClasses() {
    return registerManifestList(classManifest(ClassList::algorithm), classBindings());
}

// The component's own entry is in a fourth list that none of these functions walks.
bool registerOperationClasses() {
    return registerManifestList(classManifest(ClassList::operation), classBindings());
}
