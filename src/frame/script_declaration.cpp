/*
 * Passes a command's parameter declarations on to the host's script command. The constructor
 * fetches that command and its argument list once, and the add methods then forward to the list.
 */
#include "frame/script_declaration.h"

#include "frame/lum_cstring.h"

ScriptDeclaration::ScriptDeclaration(const char* scriptName) {
    // An early return leaves both pointers at their null initializers, which the add methods and
    // the callers of command() rely on. The factory test must precede the call through it.
    if (!factory_ || !scriptName) return;
    command_ = factory_->createCommand(LumCString::borrowed(scriptName), 1);
    if (command_) arguments_ = command_->arguments();
}

void ScriptDeclaration::addBool(const char* name, int required, bool defaultValue) {
    if (arguments_) arguments_->addBool(LumCString::borrowed(name), required, defaultValue);
}

void ScriptDeclaration::addInt(const char* name, int required, int defaultValue) {
    if (arguments_) arguments_->addInt(LumCString::borrowed(name), required, defaultValue);
}

void ScriptDeclaration::addReal(const char* name, int required, double defaultValue) {
    if (arguments_) arguments_->addReal(LumCString::borrowed(name), required, defaultValue);
}

void ScriptDeclaration::addString(const char* name, int required) {
    addString(name, required, LumWString::empty());
}

void ScriptDeclaration::addString(const char* name, int required, const LumWString& defaultValue) {
    if (arguments_) arguments_->addString(LumCString::borrowed(name), required, defaultValue);
}
