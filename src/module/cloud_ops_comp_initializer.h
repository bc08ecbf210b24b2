#pragma once
// CloudOpsCompInitializer: the start-up stages the component runs when the
// host attaches it.

#include "host_api/inax_component_factory.h"

class CloudOpsCompInitializer : public virtual INaxComponentCustomizer {
public:
    // Registers the commands, then the algorithm and data classes, then the
    // operation classes; true.
    bool initialize() override;
    // Nothing to do; true.
    bool secondStage() override { return true; }
};
