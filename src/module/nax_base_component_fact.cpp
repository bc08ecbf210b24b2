/*
 * Creates the component with non-throwing new, so failed allocation gives null.
 */
#include "module/nax_base_component_fact.h"

#include <new>

#include "module/nax_base_component.h"

NaxBaseComponent* NaxBaseComponentFact::createComponent() {
    return new (std::nothrow) NaxBaseComponent;
}
