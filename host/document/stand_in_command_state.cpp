#include "host/document/stand_in_command_state.h"

#include "frame/query_context.h"

bool StandInCommandState::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<IComponentCommandState*>(this),
                              IComponentCommandState::kInterfaceName);
}

bool StandInCommandState::flag(const char* name) {
    return name && flags_.count(name) != 0;
}

bool StandInCommandState::activeTypeIs(const char* type) {
    return type && activeObjects_ > 0 && activeType_ == type;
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
