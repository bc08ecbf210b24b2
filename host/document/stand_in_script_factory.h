#pragma once
// The stand-in host's script factory and script commands. The factory makes
// one script command per name on request (and keeps it), recording each
// request; a test can make it refuse. Each script command owns the parameter
// list its declarations go to.

#include <map>
#include <string>
#include <vector>

#include "frame/iptr.h"
#include "host/document/stand_in_script_args.h"
#include "host_api/iscript_factory.h"

class StandInScriptCommand : public virtual IScriptCommand {
public:
    explicit StandInScriptCommand(std::string name);

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "StandInScriptCommand"; }

    IScriptArgs* arguments() override;

    const std::string& name() const { return name_; }
    // The parameter list; null after withoutArguments().
    StandInScriptArgs* parameters() const { return parameters_.get(); }
    // From now on arguments() answers null.
    void withoutArguments() { parameters_.release(); }

private:
    std::string name_;
    IPtr<StandInScriptArgs> parameters_;
};

class StandInScriptFactory : public virtual IScriptFactory {
public:
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "StandInScriptFactory"; }

    IScriptCommand* createCommand(const LumCString& name, int flag) override;

    // Requests as "name flag", in order.
    const std::vector<std::string>& requests() const { return requests_; }
    // The command made for a name, or null.
    StandInScriptCommand* command(const std::string& name) const;
    // While set, createCommand answers null.
    bool refusing = false;

private:
    std::map<std::string, IPtr<StandInScriptCommand>> commands_;
    std::vector<std::string> requests_;
};
