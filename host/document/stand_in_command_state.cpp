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

bool StandInCommandState::Walk::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<INaxObjectIter*>(this),
                              INaxObjectIter::kInterfaceName);
}

INaxDocObject* StandInCommandState::Walk::first() {
    at = 0;
    return next();
}

INaxDocObject* StandInCommandState::Walk::next() {
    return at < objects.size() ? objects[at++] : nullptr;
}
