#pragma once
// A host aligner double for the tool tests: it answers scripted steps in
// turn (the identity after them), records the point count of every step
// and adds 1 to the statistics per step. installScriptedAligner puts it in
// place of the host's "IAligner".

#include <memory>
#include <vector>

#include "frame/query_context.h"
#include "geometry/matrix4.h"
#include "host/services/stand_in_hook.h"
#include "host_api/ialigner.h"
#include "runtime/distance_info.h"

// What the scripted aligner was asked and answers.
struct AlignerScript {
    std::vector<Matrix4> steps;  // answered in turn; the identity after them
    std::vector<int> counts;     // the point count of every step
};

class ScriptedAligner : public virtual IAligner {
public:
    explicit ScriptedAligner(std::shared_ptr<AlignerScript> script) : script_(std::move(script)) {}
    bool queryInterface(const char* name, void* context, bool) override {
        return queryInterfaceClass(name, context, this, "ScriptedAligner") ||
               matchInterfaceName(name, context, static_cast<IAligner*>(this), kInterfaceName);
    }
    const char* className() const override { return "ScriptedAligner"; }
    bool setInput(INaxUnknown*) override { return true; }
    bool computeStep(int count, const NaxMM::Array<NaxVector>*, const NaxMM::Array<NaxVector>*,
                     Matrix4& step, int, int, int, int, double, int, double) override {
        const std::size_t k = script_->counts.size();
        script_->counts.push_back(count);
        step = k < script_->steps.size() ? script_->steps[k] : Matrix4();
        return true;
    }
    void statistics(IDistanceInfo* info) override {
        if (info) info->add(1.0);
    }
    void setReceiver(INaxUnknown*) override {}

private:
    std::shared_ptr<AlignerScript> script_;
};

inline std::shared_ptr<AlignerScript> installScriptedAligner(StandInHook& host) {
    auto script = std::make_shared<AlignerScript>();
    host.removeService(IAligner::kInterfaceName);
    host.addServiceFactory(IAligner::kInterfaceName, [script](void** iface) {
        auto* aligner = new ScriptedAligner(script);
        *iface = static_cast<IAligner*>(aligner);
        return static_cast<INaxUnknown*>(static_cast<IAligner*>(aligner));
    });
    return script;
}

inline Matrix4 shiftBy(double x) {
    return Matrix4::translation(NaxVector(x, 0, 0));
}
