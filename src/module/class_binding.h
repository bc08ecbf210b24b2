#pragma once
// Bindings: the link from a manifest entry to the class that implements it.
// A class is bound once it is really built; registration registers bound
// classes only, so the registry grows with the code and never holds a
// placeholder. Each bound class has exactly one factory, a function-local
// static made on the first registration and destroyed at unload.

#include <span>

#include "frame/nax_item_factory.h"

// Makes (once) and so registers the factory of one class.
using FactoryRegistrar = void (*)(const NaxID& id, const char* name);

struct ClassBinding {
    const char* name;  // the manifest name of the class
    FactoryRegistrar registrar;
};

// The registrar of class T. A constructor that throws leaves the factory
// unmade, so a later registration tries again.
template <class T>
void registerFactoryOnce(const NaxID& id, const char* name) {
    static NaxTClassItemFactory<T> factory(id, name, nullptr);
}

// The module's bound classes.
std::span<const ClassBinding> classBindings();

// The binding of a class name among `bindings`, or null.
const ClassBinding* findBinding(std::span<const ClassBinding> bindings, const char* name);
