#pragma once
// NaxBaseComponentFact: the factory EntryPoint makes the component with.

#include "host_api/inax_component_factory.h"

class NaxBaseComponentFact : public INaxComponentFactory {
public:
    // A new component (count 0), or null when memory for it cannot be had.
    NaxBaseComponent* createComponent() override;
};
