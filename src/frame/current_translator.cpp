#include "frame/current_translator.h"

#include <mutex>
#include <utility>

#include "frame/host_hook.h"
#include "frame/lum_cstring.h"
#include "frame/module_seam.h"
#include "frame/nax_id.h"
#include "frame/nax_trivial_translator.h"
#include "host_api/inax_translator_service.h"

namespace {

struct TranslatorState {
    // Recursive: running out of memory while a translator is being chosen
    // reports through translateMessage on the same thread.
    std::recursive_mutex mutex;
    IPtr<INaxTranslator> current;
    bool serviceConsulted = false;  // the service has been asked; its answer stands
    bool replaceable = true;        // setTranslator may still install another one
    bool resetRegistered = false;
    NaxID componentId;
};

TranslatorState& state() {
    static TranslatorState shared;
    return shared;
}

// Forgets the choice (tests install a new host for each case).
void forgetTranslator() {
    TranslatorState& s = state();
    IPtr<INaxTranslator> dropped;  // released outside the lock
    std::lock_guard lock(s.mutex);
    dropped = std::move(s.current);
    s.serviceConsulted = false;
    s.replaceable = true;
}

void registerResetOnce(TranslatorState& s) {
    if (s.resetRegistered) return;
    module_seam::registerReset(&forgetTranslator);
    s.resetRegistered = true;
}

}  // namespace

void setTranslationComponentId(const NaxID& id) {
    TranslatorState& s = state();
    std::lock_guard lock(s.mutex);
    s.componentId = id;
}

NaxID translationComponentId() {
    TranslatorState& s = state();
    std::lock_guard lock(s.mutex);
    return s.componentId;
}

IPtr<INaxTranslator> currentTranslator() {
    TranslatorState& s = state();
    std::lock_guard lock(s.mutex);
    registerResetOnce(s);
    if (s.current && s.serviceConsulted) return s.current;

    SPtr<INaxTranslatorService> service;
    if (service) {
        INaxTranslator* offered = service->translatorFor(s.componentId);
        if (offered != s.current.get()) s.current = offered;  // even when null
        if (s.current) {
            s.replaceable = false;
        } else {
            // No translator for this module: the host may still offer one
            // directly. The module keeps a reference on it like on any other.
            const LumCString name = LumCString::borrowed(INaxTranslator::kInterfaceName);
            void* found = nullptr;
            lookupHostService(&name, &found);
            if (found) s.current = static_cast<INaxTranslator*>(found);
        }
        s.serviceConsulted = true;
    }
    // Without the service nothing is settled: it is looked for again next time.
    if (!s.current) s.current = new NaxTrivialTranslator;
    return s.current;
}

void setCurrentTranslator(INaxTranslator* translator) {
    TranslatorState& s = state();
    IPtr<INaxTranslator> previous;  // released outside the lock
    std::lock_guard lock(s.mutex);
    registerResetOnce(s);
    previous = s.current;
    s.current = translator;
}

void setTranslator(INaxTranslator* translator) {
    TranslatorState& s = state();
    IPtr<INaxTranslator> previous;
    std::lock_guard lock(s.mutex);
    registerResetOnce(s);
    if (!s.replaceable || translator == s.current.get()) return;
    previous = s.current;
    s.current = translator;
}

bool isTrivialTranslator(INaxTranslator* translator) {
    if (!translator) return false;
    void* found = nullptr;
    translator->queryInterface(NaxTrivialTranslator::kClassName, &found, false);
    return found != nullptr;
}
