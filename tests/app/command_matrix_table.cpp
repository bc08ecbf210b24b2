#include "command_matrix_table.h"

#include <algorithm>
#include <set>
#include <sstream>

#include "host/document/script_catalog.h"

namespace command_matrix {

namespace {

const char kUnusedDistance[] =
    " select=false unknown_00=0 unknown_01=0 unknown_02=0 unknown_03=0 unknown_04=0 "
    "unknown_05=0 unknown_06=0 unknown_07=0";

const char kMerge[] =
    "reload_full_data=false local_noise_reduction=0 global_registration=false "
    "max_deviation=0.01 max_iterations=20 spacing_enabled=true spacing=0.05 "
    "target_enabled=false target=100 ratio=2 global_noise_reduction=0 keep_points=false";

std::string merge(const std::string& change) {
    std::string line = kMerge;
    const std::string key = change.substr(0, change.find('=') + 1);
    const size_t at = line.find(key);
    line.replace(at, line.find(' ', at) - at, change);
    return line;
}

}  // namespace

const std::vector<CommandValues>& commandValues() {
    using E = Effect;
    static const std::vector<CommandValues> table = {
        // Script commands.
        {"Remove_Point_Normals", E::Finds, {""}},
        // Measures; gives objects without normals normals (an undo step).
        {"compute_distance",
         E::Finds,
         {std::string("radius=0.5 sampling=1") + kUnusedDistance,
          std::string("radius=0.5 sampling=0.5") + kUnusedDistance}},
        {"crop", E::Finds, {""}},
        {"curvature_sample", E::Changes, {"percentage=50"}},
        {"delete", E::Finds, {""}},
        {"erase", E::Finds, {""}},
        {"fill_grid_holes", E::Finds, {"max_size=100"}},
        {"filter_by_distance_ordered", E::Finds, {"min_distance=0.1 max_distance=2.05"}},
        {"filter_by_distance_unordered", E::Finds, {"min_distance=0.1 max_distance=0.6"}},
        {"filter_grid", E::Finds, {"angle=5 avoid_holes=true", "angle=60 avoid_holes=false"}},
        {"fit_to_cylinder", E::Changes, {""}},
        {"fit_to_plane", E::Changes, {""}},
        {"flip_point_grid_normals", E::Finds, {""}},
        {"flip_point_normals", E::Changes, {""}},
        {"grid_crop", E::Changes, {""}},
        {"grid_delete", E::Changes, {""}},
        {"grid_envel", E::Changes, {""}},
        {"grid_erase", E::Changes, {""}},
        {"grid_fill_holes_simple", E::Finds, {""}},
        {"grid_select_best_data", E::Finds, {""}},
        {"interpolate_scanlines", E::Changes, {"spacing=0.0002"}},
        // The noise reductions take -1 (the local step) up to 3 (maximum).
        {"merge_grid_objects",
         E::Changes,
         {kMerge, merge("local_noise_reduction=1"), merge("global_registration=true")},
         {{merge("local_noise_reduction=4"), 2},
          {merge("local_noise_reduction=10000"), 2},
          {merge("local_noise_reduction=2147483647"), 2},
          {merge("global_noise_reduction=4"), 2},
          {merge("global_noise_reduction=2147483647"), 2}}},
        // An empty name is refused before the run.
        {"merge_point_grid_objects",
         E::Changes,
         {"name=merged remove_overlap=false create_clusters=false retain_normals=true "
          "keep_original_data=false"},
         {{"name=\"\" remove_overlap=false create_clusters=false retain_normals=true "
           "keep_original_data=false",
           2}}},
        {"merge_point_objects",
         E::Changes,
         {"name=merged create_clusters=false double_precision=true"},
         {{"name=\"\" create_clusters=false double_precision=true", 2}}},
        {"offset_points",
         E::Finds,
         {"offset=0.01 flip=false delete_outliers=false", "offset=0.02 flip=true delete_outliers=true"}},
        {"ordered_sample", E::Changes, {"ratio=2"}},
        {"random_sample", E::Changes, {"percentage=50"}},
        {"refine_point_grid", E::Changes, {""}},
        {"remove_unoriented_point_normals", E::Finds, {""}},
        // Actions 0 to 4 are buttons; -1 is "no action" (a recorded OK).
        {"repair_point_normals",
         E::Finds,
         {"action=0", "action=3"},
         {{"action=5", 2}, {"action=2147483647", 2}, {"action=-2", 2}}},
        {"sample",
         E::Finds,
         {"max_spacing=0.05 curvature=5 preserve_boundary=true",
          "max_spacing=0.2 curvature=0 preserve_boundary=false color=3"}},
        {"select_disconnected_components", E::Finds, {"separation=1 size=10"}},
        {"select_outliers", E::Finds, {"sensitivity=50"}},
        {"select_overlap", E::Finds, {"level=5"}},
        {"shade_points", E::Finds, {""}},
        {"uniform_sample", E::Finds, {"size=0.05"}},
        {"unshade_points", E::Finds, {""}},
        {"write_ac", E::Writes, {""}},
        {"write_cwk", E::Writes, {"filename=lines.cwk"}},
        // An empty base name is refused before the run.
        {"write_qpx", E::Writes, {"filename=part"}, {{"filename=\"\"", 2}}},

        // Commands without a script form, through their dialogs.
        {"Add Noise", E::Finds, {"NoiseAmountSlider=3", "NoiseAmountEdit=0.004 Apply=press"}},
        {"Add Points", E::Finds, {"PickPoint=on", "PickPlane=on"}},
        {"Align Point Grid", E::Finds, {"", "Apply=press"}},
        {"Align Project Debug", E::Reports, {"MaxDistance=0.5 Maximum=100"}},
        {"Analyze Point Grid", E::Finds, {"ShowSPos=on SPos=2", "ShowTPos=on TPos=2 Locator=on"}},
        {"Clean Scanlines", E::Finds, {""}},
        {"Display Normals", E::Reports, {"Scale=1 Oriented=on"}},
        {"Display Scan Line", E::Finds, {"ShowScan=on Scan=1 ShowLine=on Line=2 Apply=press"}},
        {"Evaluate Point Grids", E::Changes, {"UseBoundary=on Quantize=on QuantizeLevel=10", "UseNormal=on Apply=press"}},
        {"Fill Point Holes", E::Finds, {"Apply=press", ""}},
        {"Interpolate Points", E::Changes, {"Spacing=0.0002 GapWidth=0.001"}},
        {"Local Frame", E::Finds, {"Size=Medium PtIndex=1", "Size=Large PtIndex=3 Apply=press"}},
        {"Merge Points Debug", E::Changes, {""}},
        {"Mesh Scan Lines", E::Changes, {"Smooth=10 Filter=45 Sample=1 Overlap=1"}},
        // OK keeps what Apply made: OK alone made nothing and fails.
        {"Order Scanlines",
         E::Changes,
         {"OutliersEnable=on SmoothEnable=on Apply=press", "Apply=press"},
         {{"", 1}}},
        {"Orient Normals", E::Finds, {""}},
        {"Perturb", E::Changes, {"Angle=10"}},
        {"Point Normal Info", E::Reports, {""}},
        {"Recompute Normals", E::Changes, {"Neighborhood=1 Angle=30 Quadrics=on"}},
        {"Reload Points", E::Changes, {"Target=100"}},
        {"Reload Scans", E::Changes, {"Target=100"}},
        {"Remove Outliers Scanlines", E::Finds, {""}},
        // A step at or above the rows or columns of the scan fails.
        {"Resample Scan", E::Changes, {"Step=2"}, {{"Step=50", 1}}},
        {"Scan Info", E::Reports, {""}},
        {"Select Primitive", E::Finds, {"Fill=press", ""}},
        {"Shade Scanlines", E::Changes, {""}},
        {"Slice Point Grid", E::Reports, {"", "Apply=press"}},
        {"Smooth Scanlines", E::Changes, {"Smooth=10 Apply=press"}, {{"Smooth=10", 1}}},
        {"Spherical Scan Debug",
         E::Reports,
         {"TestCoordinate1=0.5 TestCoordinate2=0.5 TestCoordinate3=2 Apply=press",
          "ToggleView=press"}},
        {"Split Scanlines", E::Changes, {""}},
    };
    return table;
}

namespace {

// The hostile texts of a value of the type ("real", "int", "string").
std::vector<std::string> hostileValues(const std::string& type) {
    if (type == "real") return {"0", "-1", "nan", "inf", "1e308"};
    if (type == "int") return {"0", "-1", "2147483647", "nan", "inf", "1e308"};
    if (type == "string") return {"\"\"", "/", "a/b", "../x"};
    return {};
}

// "a=1 b=2" as pairs; false for a word without '='.
bool splitPairs(const std::string& text, std::vector<std::pair<std::string, std::string>>& pairs) {
    std::istringstream in(text);
    for (std::string word; in >> word;) {
        const size_t equals = word.find('=');
        if (equals == std::string::npos || equals == 0) return false;
        pairs.emplace_back(word.substr(0, equals), word.substr(equals + 1));
    }
    return true;
}

std::string joined(const std::vector<std::pair<std::string, std::string>>& pairs) {
    std::string text;
    for (const auto& [key, value] : pairs)
        text += (text.empty() ? "" : " ") + key + "=" + value;
    return text;
}

// The pairs with `key` set to `value`: in its place, else first (before any
// button a dialog line presses).
std::string withValue(std::vector<std::pair<std::string, std::string>> pairs,
                      const std::string& key, const std::string& value) {
    const auto at = std::find_if(pairs.begin(), pairs.end(),
                                 [&key](const auto& pair) { return pair.first == key; });
    if (at != pairs.end())
        at->second = value;
    else
        pairs.insert(pairs.begin(), {key, value});
    return joined(pairs);
}

struct Hostile {
    std::string key, type;
};

}  // namespace

MatrixPlan planMatrix(const ScriptCatalog& catalog) {
    MatrixPlan plan;
    // The commands in the catalogue's order: script names, then the
    // display names of the commands without a script form.
    struct Listed {
        std::string name;
        std::string prefix;  // the line up to the arguments
        std::vector<Hostile> hostile;
    };
    std::vector<Listed> listed;
    for (const ScriptCommandInfo& command : catalog.commands()) {
        Listed entry{command.name, command.name, {}};
        for (const ScriptParameterInfo& parameter : command.parameters)
            entry.hostile.push_back({parameter.name, parameter.type});
        listed.push_back(entry);
    }
    std::set<std::string> dialogs;
    for (const DialogCommandInfo& command : catalog.dialogCommands()) {
        if (!command.scriptName.empty() || !dialogs.insert(command.displayName).second) continue;
        Listed entry{command.displayName, "dialog \"" + command.displayName + "\"", {}};
        for (const DialogControlInfo& control : command.controls) {
            if (control.form == "number") entry.hostile.push_back({control.key, "real"});
            if (control.form == "whole number") entry.hostile.push_back({control.key, "int"});
        }
        listed.push_back(entry);
    }

    std::set<std::string> named;
    for (const CommandValues& row : commandValues())
        named.insert(row.command);
    for (const Listed& command : listed) {
        const auto row = std::find_if(
            commandValues().begin(), commandValues().end(),
            [&command](const CommandValues& values) { return values.command == command.name; });
        if (row == commandValues().end()) {
            plan.missing.push_back(command.name);
            continue;
        }
        named.erase(command.name);
        ++plan.commands;
        std::set<std::string> seen;
        const auto add = [&](const std::string& arguments, int status) {
            if (!seen.insert(arguments).second) return;
            plan.lines.push_back({command.name,
                                  command.prefix + (arguments.empty() ? "" : " " + arguments),
                                  row->effect, status});
        };
        for (const std::string& typical : row->typical)
            add(typical, -1);
        for (const auto& [arguments, status] : row->pinned)
            add(arguments, status);
        std::vector<std::pair<std::string, std::string>> base;
        if (row->typical.empty() || !splitPairs(row->typical.front(), base)) {
            plan.unreadable.push_back(command.name);
            continue;
        }
        for (const Hostile& parameter : command.hostile)
            for (const std::string& value : hostileValues(parameter.type))
                add(withValue(base, parameter.key, value), -1);
    }
    plan.stale.assign(named.begin(), named.end());
    return plan;
}

}  // namespace command_matrix
