/*
 * Hands out script commands by name and holds them in commands_, so a second request for a name
 * gives back the same object with the declarations it has gathered so far. createCommand makes a
 * command when needed, while command only looks one up.
 */
#include "host/document/stand_in_script_factory.h"

#include <utility>

#include "frame/query_context.h"

StandInScriptCommand::StandInScriptCommand(std::string name)
    : name_(std::move(name)), parameters_(new StandInScriptArgs) {}

bool StandInScriptCommand::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<IScriptCommand*>(this),
                              IScriptCommand::kInterfaceName);
}

IScriptArgs* StandInScriptCommand::arguments() {
    return parameters_.get();
}

bool StandInScriptFactory::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<IScriptFactory*>(this),
                              IScriptFactory::kInterfaceName);
}

IScriptCommand* StandInScriptFactory::createCommand(const LumCString& name, int flag) {
    // Written down before the refusal check, so refused requests are listed as well.
    requests_.push_back(std::string(name.c_str()) + " " + std::to_string(flag));
    if (refusing) return nullptr;
    // A new name gets an empty slot here, filled just below. The flag is not part of the key.
    IPtr<StandInScriptCommand>& slot = commands_[name.c_str()];
    if (!slot) slot = new StandInScriptCommand(name.c_str());
    return slot.get();
}

StandInScriptCommand* StandInScriptFactory::command(const std::string& name) const {
    auto it = commands_.find(name);
    return it == commands_.end() ? nullptr : it->second.get();
}
