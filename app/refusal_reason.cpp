#include "app/refusal_reason.h"

#include "app/step_report.h"
#include "app/unchanged_reason.h"
#include "commands/gen_fill_point_holes_auto_cmd.h"
#include "commands/gen_select_primitive_cmd.h"
#include "host/document/dialog_entry.h"
#include "host/document/script_catalog.h"
#include "host/document/stand_in_dialog.h"
#include "host/document/stand_in_doc_object.h"
#include "host/grid/stand_in_scan.h"
#include "host/grid/stand_in_scan_object.h"
#include "host/points/stand_in_points.h"

namespace {

// The upper bound of a control's range as the dialog holds it, when it has
// one.
bool dialogMax(StandInDialog* dialog, const std::string& key, double& max) {
    int id = 0;
    if (!dialog || !findDialogKey(*dialog, key, id) || !dialog->hasControl(id)) return false;
    const ScriptValueRange range = dialogRange(dialog->control(id));
    max = range.max;
    return range.hasMax;
}

// "KEY: 'V' is out of its range (...)" for a value the command takes only
// above `min` (excluded) or from it (included), up to the dialog's bound
// (or `max` when given).
std::string belowText(const std::string& key, const std::string& value, double min,
                      bool minExcluded, StandInDialog* dialog, const std::string& maxKey,
                      const double* max = nullptr) {
    ScriptValueRange range;
    range.hasMin = true;
    range.min = min;
    range.minExcluded = minExcluded;
    range.hasMax = max ? true : dialogMax(dialog, maxKey, range.max);
    if (max) range.max = *max;
    return key + ": " + outOfRangeText(value, range);
}

int selectedOf(const std::vector<StandInDocObject*>& active) {
    int selected = 0;
    for (const StandInDocObject* object : active)
        selected += object->selectedCount();
    return selected;
}

// "it needs at least N selected points; M are selected".
std::string selectedPointsText(int least, const std::vector<StandInDocObject*>& active) {
    const int selected = selectedOf(active);
    return "it needs at least " + std::to_string(least) + " selected points; " +
           std::to_string(selected) + (selected == 1 ? " is" : " are") + " selected";
}

// Compute Distance measures point objects or scans, each kind over every
// object.
std::string distanceKindsReason(const std::vector<StandInDocObject*>& active) {
    const std::string wanted = "it measures point objects or ordered scans";
    for (StandInDocObject* object : active)
        if (!object->isPointObject() && !object->isScan())
            return wanted + "; " + object->name() + " is " + objectKindText(*object);
    return pointObjectsAndScans(active) ? wanted + ", not both at once" : "";
}

// "the file PATH is gone" for an object named after its file, else
// "NAME's file PATH is gone" (`problem`: the words after the path).
std::string fileProblemText(const StandInDocObject& object, const std::string& problem) {
    const std::string& path = object.source()->path();
    const size_t slash = path.rfind('/');
    const bool namedAfterIt =
        path.substr(slash == std::string::npos ? 0 : slash + 1) == object.name();
    return (namedAfterIt ? "the file " : object.name() + "'s file ") + path + " " + problem;
}

}  // namespace

std::string notStartedReason(const std::string& command,
                             const std::vector<StandInDocObject*>& active) {
    if (command == "Compute Distance") return distanceKindsReason(active);
    if (command == "Spherical Scan Debug" && !active.empty()) {
        StandInDocObject& object = *active.front();
        const std::string wanted = "it shows an ordered scan seen from its scanner's centre; ";
        if (!object.isScan()) return wanted + object.name() + " is " + objectKindText(object);
        if (object.scanObject().scan().scanType() != IScan::kFromCentre)
            return wanted + object.name() + " is seen along one direction";
    }
    return "";
}

bool startFoundNothingToDo(const std::string& command,
                           const std::vector<StandInDocObject*>& active) {
    return command == "Uniform Sample" && !holdsPointsToThin(active);
}

bool nothingToDoWhateverValues(const std::string& command,
                               const std::vector<StandInDocObject*>& active) {
    if (command != "Reload Scans") return false;
    for (StandInDocObject* object : active)
        if (reloadablePointCount(*object) > 0) return false;
    return true;
}

std::string cannotRunReason(const std::string& command,
                            const std::vector<StandInDocObject*>& active) {
    if (command != "Reload Scans") return "";
    // A thinned object (a scan whose step factor, a point object whose
    // sample ratio is not 1) is reloaded from its file: from one gone,
    // unreadable or changed since it was opened nothing is read.
    for (StandInDocObject* object : active) {
        const bool thinned =
            (object->isScan() && object->scanObject().settings().sampling != 1) ||
            (object->isPointObject() && object->points().info()->sampleRatio() != 1.0);
        if (!thinned) continue;
        if (const std::string problem = object->source()->problem(); !problem.empty())
            return fileProblemText(*object, problem);
    }
    // The command thins the full points it counts to the target: with
    // none, whatever the target, the objects that hold points have nothing
    // to reload them from (objects without points have nothing to do, which
    // the step says).
    std::vector<StandInDocObject*> holding;
    long long full = 0;
    bool withFile = false;
    for (StandInDocObject* object : active) {
        if (!object->isPointObject() && !object->isScan()) continue;
        full += reloadablePointCount(*object);
        if (object->liveCount() == 0) continue;
        holding.push_back(object);
        withFile = withFile || (object->isPointObject() ? object->points().canReload()
                                                        : object->scanObject().hasSourceFile());
    }
    if (holding.empty() || full > 0) return "";
    return objectNamesText(holding, 4) + (holding.size() == 1 ? " has" : " have") +
           (withFile ? " no file with points to reload from" : " no file to reload from");
}

std::string refusedReloadReason(const std::vector<StandInDocObject*>& objects) {
    std::string reason;
    for (StandInDocObject* object : objects) {
        const std::string refused = object->source() ? object->source()->takeRefusal() : "";
        if (!refused.empty() && reason.empty()) reason = fileProblemText(*object, refused);
    }
    return reason;
}

std::string refusedValuesReason(const ScriptStep& step, StandInDialog* dialog,
                                const std::vector<StandInDocObject*>& active) {
    const std::string command = stepCommandName(step);
    double value = 0;
    if (command == "compute_distance") {
        const std::string radius = stepValue(step, dialog, "radius");
        const std::string sampling = stepValue(step, dialog, "sampling");
        if (numberOfText(radius, value) && !(value > 0))
            return belowText("radius", radius, 0, true, dialog, "Radius");
        // The share of the points measured.
        const double all = 1;
        if (numberOfText(sampling, value) && !(value > 0 && value <= 1))
            return belowText("sampling", sampling, 0, true, dialog, "Sampling", &all);
        return distanceKindsReason(active);
    }
    return "";
}

bool applyWouldDoNothing(const std::string& command, StandInDialog* dialog,
                         const ScriptStep* step) {
    const auto value = [&](const char* key) {
        return step ? stepValue(*step, dialog, key) : dialogValue(dialog, key);
    };
    return command == "Filter By Distance" && value("MinCheck") == "off" &&
           value("MaxCheck") == "off";
}

namespace {

// Filter Points: each criterion's check box and the field it enables.
struct GridFilterCheck {
    const char* check;
    const char* field;
};
constexpr GridFilterCheck kGridFilterChecks[] = {
    {"AngleCheck", "Angle"}, {"RatioCheck", "Ratio"}, {"EdgeLengthCheck", "EdgeLength"}};

// Why Filter Points greys a control out: its criterion is off, or every
// criterion is (Avoid Holes).
std::string gridFilterControlReason(const std::string& key) {
    if (key == "AvoidHoles")
        return "it takes a value once AngleCheck, RatioCheck or EdgeLengthCheck is on";
    for (const GridFilterCheck& criterion : kGridFilterChecks)
        if (key == criterion.field)
            return std::string("it takes a value once ") + criterion.check + " is on";
    return "";
}

}  // namespace

bool lineLeavesNothingToDo(const std::string& command, const ScriptStep& step,
                           StandInDialog* dialog) {
    if (command != "Filter Points") return false;
    for (const GridFilterCheck& criterion : kGridFilterChecks)
        if (stepValue(step, dialog, criterion.check) != "off") return false;
    return true;
}

namespace {

// Why Repair Normals greys a button out, in the words its script form
// uses: the points it works on (the selected ones when only part of an
// object is selected) need normals, and oriented ones for every button but
// Recompute and Remove Normals.
std::string repairButtonReason(const std::vector<StandInDocObject*>& active) {
    bool partial = false, normals = false;
    for (const StandInDocObject* object : active) {
        if (!object->isPointObject()) continue;
        const int selected = object->selectedCount();
        partial = partial || (selected > 0 && selected < object->liveCount());
        normals = normals || normalsStateOf(*object) != "none";
    }
    if (!normals) return "no active object has normals";
    if (partial) return "with part of the points selected, their normals must be oriented first";
    return "the normals are not oriented";
}

}  // namespace

std::string disabledControlReason(const std::string& command, const std::string& key,
                                  StandInDialog*, const std::vector<StandInDocObject*>& active) {
    if (command == "Fill Point Holes" && key == kApplyKey)
        return selectedPointsText(GenFillPointHolesAutoCmd::kMinimumSelection, active) +
               " (a fill clears the ring it used)";
    if (command == "Repair Normals") return repairButtonReason(active);
    // The best data of the overlaps make one set of points, no clusters
    // (the script form's create_clusters is then passed over).
    if (command == "Combine Point Objects" && key == "CreateClusters")
        return "RemoveOverlap is on, which keeps the best data and makes no clusters";
    if (command == "Select Primitive" && key == "Fill")
        return selectedPointsText(GenSelectPrimitiveCmd::kFewestPoints, active);
    if (command == "Filter Points") return gridFilterControlReason(key);
    if (command == "Order Scanlines" && key == "OrderMaxEdgeLength")
        return "it takes a value once the first Apply=press has ordered the lines";
    return "";
}
