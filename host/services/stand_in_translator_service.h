#pragma once
// The stand-in host's translator service: answers every module with one
// translator (a StandInTranslator unless the test gives another, or none)
// and records the component identifiers it was asked with. Switching it off
// is removing it from the host.

#include <mutex>
#include <vector>

#include "frame/iptr.h"
#include "frame/nax_id.h"
#include "host_api/inax_translator_service.h"

class StandInTranslator;

class StandInTranslatorService : public virtual INaxTranslatorService {
public:
    // Answers with a new StandInTranslator.
    StandInTranslatorService();
    // Answers with `translator` (null: no translator for any module).
    explicit StandInTranslatorService(INaxTranslator* translator);

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "StandInTranslatorService"; }

    // The translator; no reference is handed over.
    INaxTranslator* translatorFor(const NaxID& componentId) override;

    INaxTranslator* translator() const { return translator_.get(); }
    // The StandInTranslator answered, or null when the service answers another.
    StandInTranslator* standInTranslator() const { return standIn_; }
    // The identifiers asked with, in order.
    std::vector<NaxID> requests() const;

private:
    IPtr<INaxTranslator> translator_;
    StandInTranslator* standIn_ = nullptr;
    mutable std::mutex mutex_;
    std::vector<NaxID> requests_;
};
