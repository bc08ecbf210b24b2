#pragma once
// The stand-in host's named counters ("ICounterStore"), one store per
// document: each counter starts at 1 and only moves on (NamedCounter).

#include <map>
#include <string>

#include "frame/iptr.h"
#include "host_api/icounter_store.h"

class StandInCounterStore : public virtual ICounterStore {
public:
    static constexpr const char kClassName[] = "StandInCounterStore";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    NamedCounter* counter(const LumCString& name) override;

    // The value of a counter (1 for one never asked for).
    int value(const std::string& name);
    // Sets a counter's value (tests start a counter elsewhere than 1).
    void set(const std::string& name, int value);

private:
    std::map<std::string, IPtr<NamedCounter>> counters_;
};
