#pragma once
// The stand-in host's state object for the commands' enabled test: named
// flags that are set or not, the type name of the active objects, the
// object counts and the active objects themselves (walked through
// activeObjects), all as the test sets them.

#include <set>
#include <string>
#include <vector>

#include "host_api/icomponent_command_state.h"
#include "host_api/inax_object_iter.h"

class StandInCommandState : public virtual IComponentCommandState {
public:
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "StandInCommandState"; }

    bool flag(const char* name) override;
    bool activeTypeIs(const char* type) override;
    int objectCount() override { return objects; }
    int activeObjectCount() override { return activeObjects_; }
    INaxObjectIter* activeObjects() override { return &walk_; }
    INaxDocObject* activeObject() override { return active; }

    void setFlag(const std::string& name, bool on);
    void setActive(const std::string& type, int count);
    // The active objects the walk answers (their count stays as setActive
    // set it).
    void setActiveObjects(const std::vector<INaxDocObject*>& list) { walk_.objects = list; }

    int objects = 0;
    INaxDocObject* active = nullptr;

private:
    class Walk : public virtual INaxObjectIter {
    public:
        bool queryInterface(const char* name, void* context, bool flag) override;
        const char* className() const override { return "StandInObjectIter"; }
        INaxDocObject* first() override;
        INaxDocObject* next() override;

        std::vector<INaxDocObject*> objects;
        size_t at = 0;
    };

    Walk walk_;
    std::set<std::string> flags_;
    std::string activeType_;
    int activeObjects_ = 0;
};
