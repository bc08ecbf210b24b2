#pragma once
// The stand-in host's state object for the commands' enabled test: named
// flags that are set or not, the type name of the active objects and the
// object counts, all as the test sets them.

#include <set>
#include <string>

#include "host_api/icomponent_command_state.h"

class StandInCommandState : public virtual IComponentCommandState {
public:
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "StandInCommandState"; }

    bool flag(const char* name) override;
    bool activeTypeIs(const char* type) override;
    int objectCount() override { return objects; }
    int activeObjectCount() override { return activeObjects_; }
    INaxObjectIter* activeObjects() override { return nullptr; }
    INaxDocObject* activeObject() override { return active; }

    void setFlag(const std::string& name, bool on);
    void setActive(const std::string& type, int count);

    int objects = 0;
    INaxDocObject* active = nullptr;

private:
    std::set<std::string> flags_;
    std::string activeType_;
    int activeObjects_ = 0;
};
