#pragma once
// StandInFeature: the part every stand-in feature object shares: the
// "INaxFeature" answer with the identifier of its host class. Feature
// objects are plain values behind their interfaces; the getters answer what
// was handed over, as each class says.

#include "frame/query_context.h"
#include "host_api/inax_feature.h"

class StandInFeature : public virtual INaxFeature {
public:
    explicit StandInFeature(const NaxID& classId) : classId_(classId) {}
    NaxID classId() const override { return classId_; }

protected:
    // The "INaxFeature" link of a query chain.
    bool queryFeature(const char* name, void* context) {
        return matchInterfaceName(name, context, static_cast<INaxFeature*>(this),
                                  INaxFeature::kInterfaceName);
    }

private:
    NaxID classId_;
};
