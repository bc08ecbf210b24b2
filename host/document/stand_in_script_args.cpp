/*
 * Keeps two separate stores, typed values by name and declarations in order, and adds a line to
 * calls_ for each set, add and get. The add functions go through declare and leave values_ alone,
 * so a getter does not fall back on a declared default. The getters go through read and then ask
 * for exactly their own type.
 */
#include "host/document/stand_in_script_args.h"

#include "frame/query_context.h"

bool StandInScriptArgs::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<IScriptArgs*>(this),
                              IScriptArgs::kInterfaceName);
}

void StandInScriptArgs::setBool(const LumCString& name, bool value) {
    calls_.push_back(std::string("setBool ") + name.c_str());
    values_[name.c_str()] = value;
}

// Setting a name again replaces both value and type: after setInt and then setReal on one name,
// getInt answers 0.
void StandInScriptArgs::setInt(const LumCString& name, int value) {
    calls_.push_back(std::string("setInt ") + name.c_str());
    values_[name.c_str()] = value;
}

void StandInScriptArgs::setReal(const LumCString& name, double value) {
    calls_.push_back(std::string("setReal ") + name.c_str());
    values_[name.c_str()] = value;
}

void StandInScriptArgs::setString(const LumCString& name, const LumWString& value) {
    calls_.push_back(std::string("setString ") + name.c_str());
    // The u16string is a copy of the characters, independent of the caller's text.
    values_[name.c_str()] = std::u16string(value.text());
}

// Repeated names are not merged; declaring one twice gives two entries.
void StandInScriptArgs::declare(const LumCString& name, const char* type, int required,
                                const Value& value) {
    calls_.push_back(std::string("add ") + type + " " + name.c_str());
    declarations_.push_back({name.c_str(), type, required, value});
}

void StandInScriptArgs::addBool(const LumCString& name, int required, bool defaultValue) {
    declare(name, "bool", required, defaultValue);
}

void StandInScriptArgs::addInt(const LumCString& name, int required, int defaultValue) {
    declare(name, "int", required, defaultValue);
}

void StandInScriptArgs::addReal(const LumCString& name, int required, double defaultValue) {
    declare(name, "real", required, defaultValue);
}

void StandInScriptArgs::addString(const LumCString& name, int required,
                                  const LumWString& defaultValue) {
    declare(name, "string", required, std::u16string(defaultValue.text()));
}

// Looks up with find, since operator[] would create an entry for an unknown name. The pointer
// leads into values_ itself, and the read is recorded even when nothing is found.
const StandInScriptArgs::Value* StandInScriptArgs::read(const char* call, const LumCString& name) {
    calls_.push_back(std::string(call) + " " + name.c_str());
    auto it = values_.find(name.c_str());
    return it == values_.end() ? nullptr : &it->second;
}

bool StandInScriptArgs::getBool(const LumCString& name) {
    const Value* v = read("getBool", name);
    const bool* b = v ? std::get_if<bool>(v) : nullptr;
    return b && *b;
}

int StandInScriptArgs::getInt(const LumCString& name) {
    const Value* v = read("getInt", name);
    const int* i = v ? std::get_if<int>(v) : nullptr;
    return i ? *i : 0;
}

// An int is not widened: after setInt with 5 this answers 0.0.
double StandInScriptArgs::getReal(const LumCString& name, int) {
    const Value* v = read("getReal", name);
    const double* d = v ? std::get_if<double>(v) : nullptr;
    return d ? *d : 0.0;
}

// The out value is written in every case, so a missing or differently typed entry replaces the
// caller's text with the empty one. The result tells a stored empty text from no text.
bool StandInScriptArgs::getString(const LumCString& name, LumWString& value) {
    const Value* v = read("getString", name);
    const std::u16string* s = v ? std::get_if<std::u16string>(v) : nullptr;
    value = LumWString::copyOf(s ? s->c_str() : u"");
    return s != nullptr;
}
