#pragma once
// Two small stand-in host services that commands tell of long work:
// StandInCmdUtil (INaxCmdUtil) counts its prepare calls, and
// StandInEventService (IEventService) keeps the kinds of the events posted,
// in order; the stand-in has no event queue of its own to prepare or to
// serve first. Both record their calls ("cmdutil prepare", "events
// signal 0").

#include <vector>

#include "host/services/call_log.h"
#include "host_api/ievent_service.h"
#include "host_api/inax_cmd_util.h"

class StandInCmdUtil : public virtual INaxCmdUtil {
public:
    static constexpr const char kClassName[] = "StandInCmdUtil";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    void prepare() override;
    int prepared() const { return prepared_; }
    void copyCallsInto(CallLog* log) { record_.copyInto(log, "cmdutil"); }

private:
    int prepared_ = 0;
    CallRecord record_;
};

class StandInEventService : public virtual IEventService {
public:
    static constexpr const char kClassName[] = "StandInEventService";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    void signal(int kind) override;
    const std::vector<int>& signals() const { return signals_; }
    void copyCallsInto(CallLog* log) { record_.copyInto(log, "events"); }

private:
    std::vector<int> signals_;
    CallRecord record_;
};
