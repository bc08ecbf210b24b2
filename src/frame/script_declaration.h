#pragma once
// ScriptDeclaration: how a scriptable command declares its script. It
// resolves the host's "IScriptFactory", asks it for the script command of the
// command's script name (with the value 1) and declares each parameter on
// the script command's parameter list, in the order the command calls the
// add operations. Without a factory or a script command nothing is called
// and command() is null; without a parameter list the declarations call
// nothing. The factory is released when the declaration ends.
//
//   IScriptCommand* MyCmd::declareScript() {
//       ScriptDeclaration script("random_sample");
//       script.addReal("percentage", 1);
//       return script.command();
//   }

#include "frame/iptr.h"
#include "frame/lum_wstring.h"
#include "host_api/iscript_factory.h"

class ScriptDeclaration {
public:
    explicit ScriptDeclaration(const char* scriptName);
    ScriptDeclaration(const ScriptDeclaration&) = delete;
    ScriptDeclaration& operator=(const ScriptDeclaration&) = delete;

    // Parameter names are literals; `required` is 1 or 0.
    void addBool(const char* name, int required, bool defaultValue = false);
    void addInt(const char* name, int required, int defaultValue = -1);
    void addReal(const char* name, int required, double defaultValue = -1.0);
    // The default is the empty wide string unless given.
    void addString(const char* name, int required);
    void addString(const char* name, int required, const LumWString& defaultValue);

    IScriptCommand* command() const { return command_; }
    IScriptArgs* arguments() const { return arguments_; }

private:
    SPtr<IScriptFactory> factory_;
    IScriptCommand* command_ = nullptr;
    IScriptArgs* arguments_ = nullptr;
};
