#include "command_matrix_table.h"

#include <algorithm>
#include <map>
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
        // A scan without a hole to fill has nothing to do: a success that
        // says so, the scan as it was.
        {"fill_grid_holes",
         E::Changes,
         {"max_size=100"},
         {},
         {{"max_size=100", {{"scan", 0}, {"ptx2", 0}, {"1x1", 0}}}}},
        {"filter_by_distance_ordered", E::Finds, {"min_distance=0.1 max_distance=2.05"}},
        {"filter_by_distance_unordered", E::Finds, {"min_distance=0.1 max_distance=0.6"}},
        {"filter_grid", E::Finds, {"angle=5 avoid_holes=true", "angle=60 avoid_holes=false"}},
        {"fit_to_cylinder", E::Changes, {""}},
        {"fit_to_plane", E::Changes, {""}},
        {"flip_point_grid_normals", E::Finds, {""}},
        {"flip_point_normals", E::Changes, {""}},
        {"grid_crop", E::Changes, {""}},
        {"grid_delete", E::Changes, {""}},
        // A 1 x 1 grid has no cell: no mesh is made, which the line says.
        {"grid_envel", E::Changes, {""}, {}, {{"", {{"scan", 0}, {"ptx2", 0}, {"1x1", 0}}}}},
        {"grid_erase", E::Changes, {""}},
        // Single empty cells only: the kinds' scans have none, nothing to do.
        {"grid_fill_holes_simple",
         E::Changes,
         {""},
         {},
         {{"", {{"scan", 0}, {"ptx2", 0}, {"1x1", 0}}}}},
        {"grid_select_best_data", E::Finds, {""}},
        // A spacing too fine for the lines (more points across a gap than a
        // line may hold) fails.
        {"interpolate_scanlines",
         E::Changes,
         {"spacing=0.0002"},
         {},
         {{"spacing=0.0002", {{"lines", 0}}}, {"spacing=1e-300", {{"lines", 1}}}}},
        // The noise reductions take -1 (the local step) up to 3 (maximum)
        // and 0 to 4 (the global list); the registration at most 1 as its
        // deviation (a negative one leaves the dialog's) and 1 to 1000
        // rounds, as the dialog's fields do.
        {"merge_grid_objects",
         E::Changes,
         {kMerge, merge("local_noise_reduction=1"), merge("global_registration=true"),
          merge("max_deviation=-1")},
         {{merge("local_noise_reduction=4"), 2},
          {merge("local_noise_reduction=10000"), 2},
          {merge("local_noise_reduction=2147483647"), 2},
          {merge("global_noise_reduction=5"), 2},
          {merge("global_noise_reduction=2147483647"), 2},
          {merge("max_deviation=5"), 2},
          {merge("max_iterations=0"), 2},
          {merge("max_iterations=1001"), 2}}},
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
         {"offset=0.01 flip=false delete_outliers=false",
          "offset=0.02 flip=true delete_outliers=true"}},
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
        // An empty base name names the files by their numbers ("-0001.qpx").
        {"write_qpx", E::Writes, {"filename=part"}},

        // Commands without a script form, through their dialogs.
        {"Add Noise", E::Finds, {"NoiseAmountSlider=3", "NoiseAmountEdit=0.004 Apply=press"}},
        // Points come from clicks, which a script has none of: OK adds
        // nothing and fails.
        {"Add Points",
         E::Changes,
         {"PickPoint=on", "PickPlane=on"},
         {{"PickPoint=on", 1}, {"PickPlane=on", 1}}},
        // Apply aligns: OK before any Apply did nothing, and the line fails.
        {"Align Point Grid", E::Finds, {"Apply=press"}, {{"", 1}}},
        {"Align Project Debug", E::Reports, {"MaxDistance=0.5 Maximum=100"}},
        {"Analyze Point Grid", E::Finds, {"ShowSPos=on SPos=2", "ShowTPos=on TPos=2 Locator=on"}},
        {"Clean Scanlines", E::Finds, {""}},
        // The scale's range is a share of the objects' size (0.15 of a
        // 1 m cloud).
        {"Display Normals", E::Reports, {"Scale=0.1 Oriented=on"}},
        {"Display Scan Line", E::Finds, {"ShowScan=on Scan=1 ShowLine=on Line=2 Apply=press"}},
        // The colours come from Execute (Apply): OK alone evaluated nothing.
        {"Evaluate Point Grids",
         E::Changes,
         {"UseNormal=on Apply=press"},
         {{"UseBoundary=on Quantize=on QuantizeLevel=10", 1}},
         {{"UseNormal=on Apply=press", {{"scan", 0}, {"1x1", 0}}}}},
        {"Fill Point Holes", E::Finds, {"Apply=press"}, {{"", 1}}},
        {"Interpolate Points", E::Changes, {"Spacing=0.0002 GapWidth=0.001"}},
        {"Local Frame", E::Finds, {"Size=Medium PtIndex=1", "Size=Large PtIndex=3 Apply=press"}},
        {"Merge Points Debug", E::Changes, {""}},
        // Lines zip only with another of their pass: passes of one line
        // give no mesh, which the line says.
        {"Mesh Scan Lines",
         E::Changes,
         {"Smooth=10 Filter=45 Sample=1 Overlap=1"},
         {},
         {{"Smooth=10 Filter=45 Sample=1 Overlap=1", {{"lines", 0}, {"fewlines", 0}}}}},
        // OK keeps what Apply made: OK alone made nothing and fails, and so
        // does an Apply that made no scan of the lines.
        {"Order Scanlines",
         E::Changes,
         {"OutliersEnable=on SmoothEnable=on Apply=press", "Apply=press"},
         {{"", 1}},
         {{"Apply=press", {{"lines", 0}, {"fewlines", 1}}}}},
        {"Orient Normals", E::Finds, {""}},
        // An angle of 0 turns nothing: nothing to do.
        {"Perturb", E::Changes, {"Angle=10"}, {{"Angle=0", 0}}},
        {"Point Normal Info", E::Reports, {""}},
        // Without normals there is nothing to recompute: refused.
        {"Recompute Normals",
         E::Changes,
         {"Neighborhood=1 Angle=30 Quadrics=on"},
         {},
         {{"Neighborhood=1 Angle=30 Quadrics=on", {{"normals", 0}, {"cloud", 1}, {"xyz", 1}}}}},
        {"Reload Points", E::Changes, {"Target=100"}},
        // The target starts at the full total: objects as opened hold every
        // point their files give back (objects without a file hold none to
        // reload), so OK alone has nothing to reload.
        {"Reload Scans", E::Changes, {"Target=100"}, {{"", 0}}},
        {"Remove Outliers Scanlines", E::Finds, {""}},
        // A step of 1 has nothing to do; one at or above the rows or columns
        // of the scan fails (a scan without points has nothing to do).
        {"Resample Scan",
         E::Changes,
         {"Step=2"},
         {{"Step=50", 1}},
         {{"Step=2", {{"scan", 0}}},
          {"Step=1", {{"scan", 0}, {"1x1", 0}}},
          {"Step=50", {{"emptygrid", 0}}}}},
        {"Scan Info", E::Reports, {""}},
        // The normals it computes for a cloud without them are an undo step,
        // and a refused press takes them back.
        {"Select Primitive",
         E::Finds,
         {"Fill=press", ""},
         {},
         {{"Fill=press", {{"cloud", 1}, {"xyz", 0}, {"collinear", 0}}}}},
        {"Shade Scanlines", E::Changes, {""}},
        {"Slice Point Grid", E::Reports, {"", "Apply=press"}},
        {"Smooth Scanlines", E::Changes, {"Smooth=10 Apply=press"}, {{"Smooth=10", 1}}},
        {"Spherical Scan Debug",
         E::Reports,
         {"TestCoordinate1=0.5 TestCoordinate2=0.5 TestCoordinate3=2 Apply=press",
          "ToggleView=press"}},
        // Points on no line go into an object after the passes'; objects of
        // one pass each have nothing to split.
        {"Split Scanlines",
         E::Changes,
         {""},
         {},
         {{"", {{"lines", 0}, {"fewlines", 0}, {"passes", 0}}}}},

        // Display names that several commands share. Keys the script forms
        // lack make a dialog line run the dialog: "DoublePrec" is the point
        // objects' command's, "KeepOldData" the scans'. OK keeps what Apply
        // combined: OK alone combined nothing.
        {"Combine Point Objects",
         E::Changes,
         {"Name=merged DoublePrec=on Apply=press", "Name=merged KeepOldData=on Apply=press"},
         {{"Name=merged DoublePrec=on", 1}, {"Name=merged KeepOldData=on", 1}},
         {{"Name=merged DoublePrec=on Apply=press", {{"pair", 0}}},
          {"Name=merged KeepOldData=on Apply=press", {{"ptx2", 0}}}}},
        // OK filters again after an Apply; OK alone filtered nothing.
        {"Filter By Distance",
         E::Finds,
         {"MinCheck=on MinCombo=0.1 MaxCheck=on MaxCombo=0.6 Apply=press"},
         {{"MinCheck=on MinCombo=0.1 MaxCheck=on MaxCombo=0.6", 1}},
         {{"MinCheck=on MinCombo=0.1 MaxCheck=on MaxCombo=0.6 Apply=press",
           {{"cloud", 0}, {"scan", 0}}}}},
        // Both run by their script names.
        {"Flip Normals", E::Changes, {""}, {{"", 2}}},

        // Script commands whose dialog has keys the script form lacks.
        // Colours replace the objects' own, in the command's undo step.
        {"Compute Distance", E::Finds, {"Radius=0.5 Sampling=1 Color=on Apply=press"}},
    };
    return table;
}

namespace {

// The hostile texts of a value of the type ("real", "int", "string").
std::vector<std::string> hostileValues(const std::string& type) {
    if (type == "real") return {"0", "-1", "1e-300", "nan", "inf", "1e308"};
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

int MatrixCase::expectedOn(const std::string& kind) const {
    for (const auto& [name, status] : statusOnKind)
        if (name == kind) return status;
    return expectedStatus;
}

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
    // The dialog commands the catalogue lists: those without a script form,
    // display names that several commands share (the line runs the one
    // that can run on the active objects), and commands with a script form
    // whose dialog the table runs too (keys only the dialog has), with the
    // numbers any of them takes.
    std::map<std::string, int> sharing;
    for (const DialogCommandInfo& command : catalog.dialogCommands())
        ++sharing[command.displayName];
    const auto hasRow = [](const std::string& name) {
        return std::any_of(commandValues().begin(), commandValues().end(),
                           [&name](const CommandValues& row) { return row.command == name; });
    };
    std::map<std::string, size_t> dialogs;
    for (const DialogCommandInfo& command : catalog.dialogCommands()) {
        if (!command.scriptName.empty() && sharing[command.displayName] < 2 &&
            !hasRow(command.displayName))
            continue;
        auto [at, added] = dialogs.emplace(command.displayName, listed.size());
        if (added)
            listed.push_back({command.displayName, "dialog \"" + command.displayName + "\"", {}});
        Listed& entry = listed[at->second];
        for (const DialogControlInfo& control : command.controls) {
            const char* type = control.form == "number"         ? "real"
                               : control.form == "whole number" ? "int"
                               : control.form == "text"         ? "string"
                                                                : nullptr;
            const bool seen =
                std::any_of(entry.hostile.begin(), entry.hostile.end(),
                            [&control](const Hostile& h) { return h.key == control.key; });
            if (type && !seen) entry.hostile.push_back({control.key, type});
        }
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
        // A line given twice is planned once, with every expectation.
        std::map<std::string, size_t> seen;
        const auto add = [&](const std::string& arguments, int status,
                             const std::vector<std::pair<std::string, int>>& onKinds = {}) {
            const auto [at, added] = seen.emplace(arguments, plan.lines.size());
            if (added)
                plan.lines.push_back({command.name,
                                      command.prefix + (arguments.empty() ? "" : " " + arguments),
                                      row->effect, -1});
            MatrixCase& line = plan.lines[at->second];
            if (status >= 0) line.expectedStatus = status;
            line.statusOnKind.insert(line.statusOnKind.end(), onKinds.begin(), onKinds.end());
        };
        for (const std::string& typical : row->typical)
            add(typical, -1);
        for (const auto& [arguments, status] : row->pinned)
            add(arguments, status);
        for (const CommandValues::OnKinds& pin : row->pinnedOnKinds)
            add(pin.arguments, -1, pin.statuses);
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

std::vector<MatrixCase> typicalLines(const MatrixPlan& plan) {
    std::vector<MatrixCase> lines;
    for (const MatrixCase& line : plan.lines) {
        const auto row = std::find_if(
            commandValues().begin(), commandValues().end(),
            [&line](const CommandValues& values) { return values.command == line.command; });
        if (row == commandValues().end()) continue;
        for (const std::string& arguments : row->typical) {
            const std::string tail = arguments.empty() ? "" : " " + arguments;
            if (line.line == row->command + tail ||
                line.line == "dialog \"" + row->command + "\"" + tail) {
                lines.push_back(line);
                break;
            }
        }
    }
    return lines;
}

}  // namespace command_matrix
