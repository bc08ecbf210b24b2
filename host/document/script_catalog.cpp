#include "host/document/script_catalog.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>

#include "frame/icomponent_command.h"
#include "frame/iscriptable.h"
#include "frame/lum_wstring.h"
#include "host/document/dialog_entry.h"
#include "host/document/stand_in_doc_access.h"
#include "host/document/stand_in_obj_selector.h"
#include "host/document/stand_in_script_factory.h"
#include "host/io/scan_text.h"
#include "host/services/module_class_index.h"
#include "host/services/stand_in_hook.h"
#include "host_api/inax_component.h"

namespace {

// Ranges that a command's dialog cannot state because they follow the data
// (Grid Sample's spacing range is a share of the object's size) or because
// the script's value is not the field's (a signed switch): what the
// command's rules say of every object (no range at all: the command checks).
struct DocumentedRange {
    const char* command;
    const char* parameter;
    ScriptValueRange range;
    // The control whose range start sets from the data bounds it as well.
    const char* startRangeKey = "";
};

const DocumentedRange kDocumentedRanges[] = {
    // A cell edge: a positive length within the range its field takes (a
    // millionth of the objects' size up to it), which the dialog's start
    // sets.
    {"uniform_sample", "size", {true, true, 0.0, false, 0.0}, "Size"},
    // A point spacing: any positive length (the dialog's range follows the
    // data).
    {"interpolate_scanlines", "spacing", {true, true, 0.0, false, 0.0}},
    // A criterion and its threshold in one signed number (negative: off);
    // the command checks a threshold that is on against its field.
    {"filter_grid", "angle", {}},
    {"filter_grid", "ratio", {}},
    {"filter_grid", "edgeLength", {}},
    // The voxel level's field has its own key ("vLevel").
    {"select_overlap", "level", {true, false, 0.0, true, 10.0}},
    // The factor n of the list entry "1 / n x n" ("Sampling" holds the entry).
    {"ordered_sample", "ratio", {true, false, 1.0, true, 10.0}},
    // The size field has its own key ("MaxSize").
    {"fill_grid_holes", "max_size", {true, false, 4.0, true, 10000.0}},
    // A search radius: any positive length up to the objects' size, which
    // the dialog's start makes the field's upper bound (the range built,
    // 0 to 1, stands in until then).
    {"compute_distance", "radius", {true, true, 0.0, false, 0.0}, "Radius"},
    // The id of a button (0 to 4), or -1 for none (what a recording stores
    // when OK is pressed without one).
    {"repair_point_normals", "action", {true, false, -1.0, true, 4.0}},
    // The noise levels' lists have their own keys ("SmoothPreMerge",
    // "Smooth"); the local level also takes -1 (the local step at that
    // level), the global one the number of an item of its list.
    {"merge_grid_objects", "local_noise_reduction", {true, false, -1.0, true, 3.0}},
    {"merge_grid_objects", "global_noise_reduction", {true, false, 0.0, true, 4.0}},
    // The registration's fields have their own keys ("MaxErr", "MaxIter");
    // a negative deviation leaves the field as it is.
    {"merge_grid_objects", "max_deviation", {false, false, 0.0, true, 1.0}},
    {"merge_grid_objects", "max_iterations", {true, false, 1.0, true, 1000.0}},
};

// A list's value in a script is the number of its item: 0 to the last.
ScriptValueRange listRange(const StandInDialog::Control& control) {
    if (control.kind != StandInDialog::Kind::ComboBox || control.items.empty()) return {};
    return {true, false, 0.0, true, static_cast<double>(control.items.size() - 1)};
}

bool sameKey(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The ranges of the command's parameters: from the controls of its dialog
// that share their keys (read as the dialog catalogue reads it), else from
// the documented rules.
void findRanges(INaxUnknown* object, ScriptCommandInfo& info) {
    void* found = nullptr;
    if (object) object->queryInterface(IComponentCommand::kInterfaceName, &found, false);
    DialogCommandInfo dialog;
    if (found) readBuiltDialog(*static_cast<IComponentCommand*>(found), dialog);
    for (ScriptParameterInfo& parameter : info.parameters) {
        bool documentedHere = false;
        for (const DocumentedRange& documented : kDocumentedRanges) {
            if (info.name == documented.command && parameter.name == documented.parameter) {
                parameter.range = documented.range;
                parameter.startRangeKey = documented.startRangeKey;
                documentedHere = true;
            }
        }
        if (documentedHere) continue;
        for (const DialogControlInfo& control : dialog.controls) {
            if (!sameKey(control.key, parameter.name)) continue;
            if (parameter.type == "string") {
                const StandInDialog::Control& c = control.state;
                if (c.takesText && (c.textMin > 0 || c.textMax >= 0))
                    parameter.length = {c.textMin > 0, false, static_cast<double>(c.textMin),
                                        c.textMax >= 0, static_cast<double>(c.textMax)};
                continue;
            }
            ScriptValueRange range = dialogRange(control.state);
            if (!range.bounded()) range = listRange(control.state);
            if (range.bounded()) parameter.range = range;
        }
    }
}

}  // namespace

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

    // Commands that pair their active object with a second one take the
    // host's object selector as they are made, and it places its "Target"
    // control in their dialogs: while the catalogue learns the dialogs, a
    // selector over no objects stands in for the one a session offers.
    IPtr<StandInDoc> noObjects(new StandInDoc);
    const bool lendSelector = !host.hasService(INaxObjSelector::kInterfaceName);
    if (lendSelector)
        host.addServiceFactory(INaxObjSelector::kInterfaceName, [doc = noObjects](void** iface) {
            return StandInObjSelector::create(*doc, iface);
        });
    IPtr<StandInScriptFactory> factory(new StandInScriptFactory);
    host.addService(IScriptFactory::kInterfaceName, factory.get());
    forEachModuleObject(component, internal, [&](const NaxID& classId, INaxUnknown* object) {
        void* found = nullptr;
        if (object) object->queryInterface(IScriptable::kInterfaceName, &found, false);
        if (!found) return;
        IScriptCommand* declared = static_cast<IScriptable*>(found)->declareScript();
        if (!declared) return;
        void* own = nullptr;
        declared->queryInterface("StandInScriptCommand", &own, false);
        if (!own) return;
        auto* script = static_cast<StandInScriptCommand*>(own);
        ScriptCommandInfo info;
        info.name = script->name();
        const char* className = internal->classNameOf(classId);
        info.className = className ? className : "";
        info.classId = classId;
        if (StandInScriptArgs* parameters = script->parameters())
            for (const StandInScriptArgs::Declaration& d : parameters->declarations())
                info.parameters.push_back({d.name, d.type, d.required != 0, d.defaultValue});
        if (find(info.name)) return;  // a name taken keeps its first class
        findRanges(object, info);
        add(std::move(info));
    });
    host.removeService(IScriptFactory::kInterfaceName);
    for (DialogCommandInfo& command : buildDialogCatalog(host, commands_))
        addDialog(std::move(command));
    if (lendSelector) host.removeService(INaxObjSelector::kInterfaceName);
}

namespace {

// The entry of a list sorted by name (`Name` reads it from an entry) with
// that name, or null.
template <class T, class Name>
const T* findByName(const std::vector<T>& list, const std::string& name, Name nameOf) {
    auto at = std::lower_bound(list.begin(), list.end(), name,
                               [&](const T& c, const std::string& n) { return nameOf(c) < n; });
    return at != list.end() && nameOf(*at) == name ? &*at : nullptr;
}

// Inserts the entry where its name keeps the list sorted; false when the
// name is taken.
template <class T, class Name>
bool insertByName(std::vector<T>& list, T entry, Name nameOf) {
    const std::string name = nameOf(entry);
    if (findByName(list, name, nameOf)) return false;
    auto at = std::lower_bound(list.begin(), list.end(), name,
                               [&](const T& c, const std::string& n) { return nameOf(c) < n; });
    list.insert(at, std::move(entry));
    return true;
}

const std::string& scriptName(const ScriptCommandInfo& c) {
    return c.name;
}

const std::string& displayName(const DialogCommandInfo& c) {
    return c.displayName;
}

}  // namespace

bool ScriptCatalog::add(ScriptCommandInfo command) {
    return insertByName(commands_, std::move(command), scriptName);
}

const ScriptCommandInfo* ScriptCatalog::find(const std::string& name) const {
    return findByName(commands_, name, scriptName);
}

bool ScriptCatalog::addDialog(DialogCommandInfo command) {
    const std::vector<const DialogCommandInfo*> named = findDialogs(command.displayName);
    for (const DialogCommandInfo* held : named)
        if (held->classId == command.classId) return false;
    // After the commands of the same name, keeping the order they came in.
    auto at = std::upper_bound(
        dialogCommands_.begin(), dialogCommands_.end(), command.displayName,
        [](const std::string& n, const DialogCommandInfo& c) { return n < c.displayName; });
    dialogCommands_.insert(at, std::move(command));
    return true;
}

const DialogCommandInfo* ScriptCatalog::findDialog(const std::string& name) const {
    return findByName(dialogCommands_, name, displayName);
}

std::vector<const DialogCommandInfo*> ScriptCatalog::findDialogs(const std::string& name) const {
    std::vector<const DialogCommandInfo*> found;
    auto at = std::lower_bound(
        dialogCommands_.begin(), dialogCommands_.end(), name,
        [](const DialogCommandInfo& c, const std::string& n) { return c.displayName < n; });
    for (; at != dialogCommands_.end() && at->displayName == name; ++at)
        found.push_back(&*at);
    return found;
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
    if (type != "int" && type != "real") {
        reason = "of an unknown type '" + type + "'";
        return false;
    }
    // Numbers have the one decimal syntax of the scan files.
    double number = 0.0;
    if (const char* problem = numberProblem(text, number)) {
        reason = type == "int" && std::string_view(problem) == "not a number" ? "not a whole number"
                                                                              : problem;
        return false;
    }
    if (!std::isfinite(number)) {
        reason = type == "int" ? "not a whole number" : "not a finite number";
        return false;
    }
    if (type == "real") {
        value = number;
        return true;
    }
    if (number != std::floor(number)) {
        reason = "not a whole number";
        return false;
    }
    if (number < INT_MIN || number > INT_MAX) {
        reason = "out of the range of whole numbers";
        return false;
    }
    value = static_cast<int>(number);
    return true;
}
