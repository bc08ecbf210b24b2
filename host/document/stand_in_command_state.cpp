/*
 * Answers a command's questions about flags, active type, counts and objects from values set
 * beforehand, and logs each question with what it answered. The log grows until forgetQuestions,
 * so clear it before a test whose last question matters.
 */
#include "host/document/stand_in_command_state.h"

#include "frame/query_context.h"

bool StandInCommandState::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<IComponentCommandState*>(this),
                              IComponentCommandState::kInterfaceName);
}

bool StandInCommandState::flag(const char* name) {
    // A null name answers false and is logged as an empty name.
    const bool on = name && flags_.count(name) != 0;
    questions_.push_back({Question::Kind::Flag, name ? name : "", on});
    return on;
}

bool StandInCommandState::activeTypeIs(const char* type) {
    // The type matches only while the active count is above zero: after a count of 0, even the
    // stored type answers false.
    const bool is = type && activeObjects_ > 0 && activeType_ == type;
    questions_.push_back({Question::Kind::ActiveType, type ? type : "", is});
    return is;
}

int StandInCommandState::objectCount() {
    questions_.push_back({Question::Kind::ObjectCount, "", false, objects});
    return objects;
}

int StandInCommandState::activeObjectCount() {
    questions_.push_back({Question::Kind::ActiveCount, "", false, activeObjects_});
    return activeObjects_;
}

INaxDocObject* StandInCommandState::activeObject() {
    // An Objects entry keeps answer false and count 0; neither is a reply.
    questions_.push_back({Question::Kind::Objects, ""});
    return active;
}

void StandInCommandState::setFlag(const std::string& name, bool on) {
    if (on)
        flags_.insert(name);
    else
        flags_.erase(name);
}

void StandInCommandState::setActive(const std::string& type, int count) {
    activeType_ = type;
    activeObjects_ = count;
}

INaxObjectIter* StandInCommandState::activeObjects() {
    questions_.push_back({Question::Kind::Objects, ""});
    // One iterator serves every call, so a new call restarts a walk still in progress. It walks a
    // copy of activeList taken here.
    walk_->reset(activeList);
    return walk_.get();
}

bool StandInObjectIter::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<INaxObjectIter*>(this),
                              INaxObjectIter::kInterfaceName);
}

INaxDocObject* StandInObjectIter::first() {
    next_ = 0;
    return next();
}

INaxDocObject* StandInObjectIter::next() {
    if (next_ >= objects_.size()) return nullptr;
    return objects_[next_++];
}
