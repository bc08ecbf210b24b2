#pragma once
// The stand-in host's object updater ("INaxObjectUpdater"): gives a
// document object (StandInDocObject) a new model in place of what it holds
// (a mesh, StandInMesh, turns a scan object into a "Polygon") and a phase.
// The change is part of the document's undo step of the command that made
// it (StandInDocument records replaced models); finish tells each object
// changed since the last finish that its change ended. Every call is
// recorded ("replaceModel NAME", "setPhase NAME Polygon", "finish").

#include <string>
#include <vector>

#include "host/services/call_log.h"
#include "host_api/inax_object_updater.h"

class StandInDocObject;

class StandInObjectUpdater : public virtual INaxObjectUpdater {
public:
    static constexpr const char kClassName[] = "StandInObjectUpdater";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    // A model other than a stand-in mesh, or an object of another host,
    // is refused.
    bool replaceModel(INaxDocObject* object, INaxUnknown* model) override;
    void setPhase(INaxDocObject* object, INaxUnknown* phase) override;
    void finish() override;

    std::vector<std::string> calls() const { return record_.calls(); }
    void copyCallsInto(CallLog* log) { record_.copyInto(log, "updater"); }

private:
    std::vector<StandInDocObject*> changed_;
    CallRecord record_;
};
