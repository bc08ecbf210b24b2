#pragma once
// The stand-in host's state object for the commands' enabled test: named
// flags that are set or not, the type name of the active objects, the
// object counts and the active objects themselves (walked by its own
// INaxObjectIter), all as the test sets them. It keeps the questions a
// command asked it, with their answers, so that a host can tell why an
// enabled test said no (the last question asked before it gave up).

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
    int objectCount() override;
    int activeObjectCount() override;
    // The walk over activeList, started again (next answers the first).
    INaxObjectIter* activeObjects() override;
    INaxDocObject* activeObject() override;

    // One question a command asked, in the order asked: a flag (`name`), the
    // active type (`name`), a count, or the objects themselves; `answer` is
    // what a flag or type question answered, `count` what a count answered.
    struct Question {
        enum class Kind { Flag, ActiveType, ObjectCount, ActiveCount, Objects };
        Kind kind;
        std::string name;
        bool answer = false;
        int count = 0;
    };
    const std::vector<Question>& questions() const { return questions_; }
    void forgetQuestions() { questions_.clear(); }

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
    std::vector<Question> questions_;
    std::string activeType_;
    int activeObjects_ = 0;
};
