/*
 * Hands the same translator to every caller and keeps a list, under a mutex, of the identifiers it
 * was asked with.
 */
#include "host/services/stand_in_translator_service.h"

#include "frame/query_context.h"
#include "host/services/stand_in_translator.h"

StandInTranslatorService::StandInTranslatorService() {
    standIn_ = new StandInTranslator;
    // translator_ holds the reference that keeps the object alive; standIn_ is only a typed view
    // of it.
    translator_ = standIn_;
}

StandInTranslatorService::StandInTranslatorService(INaxTranslator* translator)
    : translator_(translator) {}

bool StandInTranslatorService::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<INaxTranslatorService*>(this),
                              INaxTranslatorService::kInterfaceName);
}

INaxTranslator* StandInTranslatorService::translatorFor(const NaxID& componentId) {
    std::lock_guard lock(mutex_);
    // The request is recorded even when there is no translator to answer with.
    requests_.push_back(componentId);
    return translator_.get();
}

std::vector<NaxID> StandInTranslatorService::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}
