#pragma once
// Fixtures for tests of the module's objects as the module makes them: the
// stand-in host with paged memory and the module's component attached, so
// that a look-up of an interface name the module answers makes the module's
// class (the host never shadows such a class with a test double).

#include "frame/iptr.h"
#include "support/paged_fixture.h"

class StandInHook;

// Attaches a new component of the module to the host (a fatal failure of
// the calling test when it cannot).
void attachModuleComponent(StandInHook& host);

class ModuleTest : public PagedTest {
protected:
    void SetUp() override;

    // A new module object made by interface name through the host, with
    // the reference the caller keeps.
    template <class I>
    static IPtr<I> make() {
        return newHostObject<I>();
    }

    // The object itself, asked for by its class name (null when it is not
    // of class C).
    template <class C, class I>
    static C* asClass(I* object) {
        void* found = nullptr;
        if (object) object->queryInterface(C::kClassName, &found, false);
        return static_cast<C*>(found);
    }
};
