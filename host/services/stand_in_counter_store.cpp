/*
 * Counters are made on first request and kept by name, so later requests for that name reach the
 * same object. The value and set helpers go through the same look-up as the module, which means
 * that they also create a counter they do not find.
 */
#include "host/services/stand_in_counter_store.h"

#include "frame/query_context.h"

namespace {

class StandInNamedCounter : public virtual NamedCounter {
public:
    static constexpr const char kClassName[] = "StandInNamedCounter";

    bool queryInterface(const char* name, void* context, bool) override {
        return queryInterfaceClass(name, context, this, kClassName) ||
               matchInterfaceName(name, context, static_cast<NamedCounter*>(this),
                                  NamedCounter::kInterfaceName);
    }
    const char* className() const override { return kClassName; }

    int value() override { return value_; }
    void advance() override { ++value_; }
    // Not part of the overridden interface, so the store has to get back to this class to call it.
    void set(int value) { value_ = value; }

private:
    int value_ = 1;
};

}  // namespace

bool StandInCounterStore::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<ICounterStore*>(this),
                              ICounterStore::kInterfaceName);
}

NamedCounter* StandInCounterStore::counter(const LumCString& name) {
    // A null name gets no counter, while an empty name is a key like any other.
    if (!name.c_str()) return nullptr;
    // operator[] adds an empty holder for a new name, which the next line fills.
    IPtr<NamedCounter>& held = counters_[name.c_str()];
    if (!held) held = new StandInNamedCounter;
    return held.get();
}

int StandInCounterStore::value(const std::string& name) {
    return counter(LumCString::borrowed(name.c_str()))->value();
}

void StandInCounterStore::set(const std::string& name, int value) {
    // A static_cast cannot go down from a virtual base, hence the dynamic_cast. It finds the class
    // because counter puts no other kind into the map.
    dynamic_cast<StandInNamedCounter*>(counter(LumCString::borrowed(name.c_str())))->set(value);
}
