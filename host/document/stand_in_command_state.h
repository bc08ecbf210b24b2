#pragma once
// The stand-in host's state object for the commands' enabled test: named
// flags that are set or not, the type name of the active objects, the
// object counts and the active objects themselves (walked by its own
// INaxObjectIter), all as the test sets them.

#include <set>
#include <string>
#include <vector>

#include "frame/iptr.h"
#include "host_api/icomponent_command_state.h"
#include "host_api/inax_object_iter.h"

// A walk over a list of document objects (borrowed).
class StandInObjectIter : public virtual INaxObjectIter {
public:
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "StandInObjectIter"; }

    INaxDocObject* first() override;
    INaxDocObject* next() override;

    // Walks these objects from the first (next answers the first).
    void reset(const std::vector<INaxDocObject*>& objects) {
        objects_ = objects;
        next_ = 0;
    }

private:
    std::vector<INaxDocObject*> objects_;
    size_t next_ = 0;
};

class StandInCommandState : public virtual IComponentCommandState {
public:
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "StandInCommandState"; }

    bool flag(const char* name) override;
    bool activeTypeIs(const char* type) override;
    int objectCount() override { return objects; }
    int activeObjectCount() override { return activeObjects_; }
    // The walk over activeList, started again (next answers the first).
    INaxObjectIter* activeObjects() override;
    INaxDocObject* activeObject() override { return active; }

    void setFlag(const std::string& name, bool on);
    void setActive(const std::string& type, int count);
    // The active objects the walk answers (their count stays as setActive
    // set it).
    void setActiveObjects(const std::vector<INaxDocObject*>& list) { activeList = list; }

    int objects = 0;
    INaxDocObject* active = nullptr;
    std::vector<INaxDocObject*> activeList;  // what activeObjects walks

private:
    IPtr<StandInObjectIter> walk_{new StandInObjectIter};
    std::set<std::string> flags_;
    std::string activeType_;
    int activeObjects_ = 0;
};
