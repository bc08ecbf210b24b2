#include "host/document/script_catalog.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "frame/iscriptable.h"
#include "frame/lum_wstring.h"
#include "host/document/stand_in_script_factory.h"
#include "host/services/stand_in_hook.h"
#include "host_api/inax_component.h"

const ScriptParameterInfo* ScriptCommandInfo::parameter(const std::string& parameterName) const {
    for (const ScriptParameterInfo& p : parameters)
        if (p.name == parameterName) return &p;
    return nullptr;
}

IPtr<INaxUnknown> ScriptCatalog::createCommand(StandInHook& host,
                                               const ScriptCommandInfo& command) {
    return createCommand(host, command.classId);
}

IPtr<INaxUnknown> ScriptCatalog::createCommand(StandInHook& host, const NaxID& classId) {
    INaxComponent* component = host.component();
    if (!component) return IPtr<INaxUnknown>();
    INaxUnknown* made = nullptr;
    component->createInstance(classId, &made);
    return IPtr<INaxUnknown>(made);
}

void ScriptCatalog::build(StandInHook& host) {
    commands_.clear();
    dialogCommands_.clear();
    INaxComponent* component = host.component();
    INaxCompInternal* internal = host.componentInternal();
    if (!component || !internal) return;

    std::vector<NaxID> ids;
    NaxID id;
    for (bool more = internal->firstClass(&id); more; more = internal->nextClass(&id))
        ids.push_back(id);

    IPtr<StandInScriptFactory> factory(new StandInScriptFactory);
    host.addService(IScriptFactory::kInterfaceName, factory.get());
    for (const NaxID& classId : ids) {
        INaxUnknown* made = nullptr;
        component->createInstance(classId, &made);
        IPtr<INaxUnknown> object(made);
        if (!object) continue;
        void* found = nullptr;
        object->queryInterface(IScriptable::kInterfaceName, &found, false);
        if (!found) continue;
        IScriptCommand* declared = static_cast<IScriptable*>(found)->declareScript();
        if (!declared) continue;
        void* own = nullptr;
        declared->queryInterface("StandInScriptCommand", &own, false);
        if (!own) continue;
        auto* script = static_cast<StandInScriptCommand*>(own);
        if (find(script->name())) continue;
        ScriptCommandInfo info;
        info.name = script->name();
        const char* className = internal->classNameOf(classId);
        info.className = className ? className : "";
        info.classId = classId;
        if (StandInScriptArgs* parameters = script->parameters())
            for (const StandInScriptArgs::Declaration& d : parameters->declarations())
                info.parameters.push_back({d.name, d.type, d.required != 0, d.defaultValue});
        commands_.push_back(std::move(info));
    }
    host.removeService(IScriptFactory::kInterfaceName);
    std::sort(
        commands_.begin(), commands_.end(),
        [](const ScriptCommandInfo& a, const ScriptCommandInfo& b) { return a.name < b.name; });
    dialogCommands_ = buildDialogCatalog(host, commands_);
}

bool ScriptCatalog::add(ScriptCommandInfo command) {
    if (find(command.name)) return false;
    auto at = std::lower_bound(
        commands_.begin(), commands_.end(), command.name,
        [](const ScriptCommandInfo& c, const std::string& name) { return c.name < name; });
    commands_.insert(at, std::move(command));
    return true;
}

const ScriptCommandInfo* ScriptCatalog::find(const std::string& name) const {
    for (const ScriptCommandInfo& c : commands_)
        if (c.name == name) return &c;
    return nullptr;
}

bool ScriptCatalog::addDialog(DialogCommandInfo command) {
    if (findDialog(command.displayName)) return false;
    auto at = std::lower_bound(
        dialogCommands_.begin(), dialogCommands_.end(), command.displayName,
        [](const DialogCommandInfo& c, const std::string& name) { return c.displayName < name; });
    dialogCommands_.insert(at, std::move(command));
    return true;
}

const DialogCommandInfo* ScriptCatalog::findDialog(const std::string& displayName) const {
    for (const DialogCommandInfo& c : dialogCommands_)
        if (c.displayName == displayName) return &c;
    return nullptr;
}

std::string scriptValueText(const StandInScriptArgs::Value& value) {
    if (const bool* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
    if (const int* i = std::get_if<int>(&value)) return std::to_string(*i);
    if (const double* d = std::get_if<double>(&value)) {
        // The shortest text that reads back as the same number.
        char text[64];
        const auto written = std::to_chars(text, text + sizeof text, *d);
        return std::string(text, written.ptr);
    }
    const std::u16string& text = std::get<std::u16string>(value);
    std::string quoted = "\"";
    quoted += LumWString::copyOf(text.c_str()).utf8();
    quoted += '"';
    return quoted;
}

namespace {

std::string lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

bool parseScriptValue(const std::string& type, const std::string& text,
                      StandInScriptArgs::Value& value, std::string& reason) {
    if (type == "string") {
        value = std::u16string(LumWString::fromUtf8(text.c_str()).text());
        return true;
    }
    if (type == "bool") {
        const std::string word = lower(text);
        if (word == "true" || word == "yes" || word == "on" || word == "1") {
            value = true;
            return true;
        }
        if (word == "false" || word == "no" || word == "off" || word == "0") {
            value = false;
            return true;
        }
        reason = "not true or false";
        return false;
    }
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front()))) {
        reason = type == "int" ? "not a whole number" : "not a number";
        return false;
    }
    char* end = nullptr;
    errno = 0;
    if (type == "int") {
        const long long n = std::strtoll(text.c_str(), &end, 10);
        if (*end != '\0' || end == text.c_str()) {
            reason = "not a whole number";
            return false;
        }
        if (errno == ERANGE || n < INT_MIN || n > INT_MAX) {
            reason = "out of the range of whole numbers";
            return false;
        }
        value = static_cast<int>(n);
        return true;
    }
    if (type == "real") {
        const double d = std::strtod(text.c_str(), &end);
        if (*end != '\0' || end == text.c_str()) {
            reason = "not a number";
            return false;
        }
        if (!std::isfinite(d)) {
            reason = "not a finite number";
            return false;
        }
        value = d;
        return true;
    }
    reason = "of an unknown type '" + type + "'";
    return false;
}
