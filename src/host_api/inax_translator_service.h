#pragma once
// The host's translator service: hands each module the translator for its
// messages, chosen by the module's component identifier.

#include "frame/nax_object.h"

class INaxTranslator;
class NaxID;

class INaxTranslatorService : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxTranslatorService";

    virtual void reserved0() {}  // slot 0: not called by the module
    // slot 1: the translator for the module with this component identifier,
    // or null. No reference is handed over: a caller that keeps it adds one.
    virtual INaxTranslator* translatorFor(const NaxID& componentId) = 0;
};
