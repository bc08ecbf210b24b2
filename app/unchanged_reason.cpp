#include "app/unchanged_reason.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iomanip>
#include <iterator>
#include <sstream>

#include "app/no_points_rule.h"
#include "app/step_report.h"
#include "commands/full_data_reload_step.h"
#include "host/document/dialog_entry.h"
#include "host/document/script_catalog.h"
#include "host/document/stand_in_dialog.h"
#include "host/document/stand_in_doc_object.h"
#include "host/grid/stand_in_scan_object.h"
#include "host/points/stand_in_points.h"

namespace {

// Commands whose job is to report or show (a message, drawn segments, a
// frame, a file written), not to change the objects.
const char* const kReportOnly[] = {
    "Scan Info",
    "Point Normal Info",
    "Display Normals",
    "Display Scan Line",
    "Analyze Point Grid",
    "Slice Point Grid",
    "Spherical Scan Debug",
    "Local Frame",
    "Align Project Debug",
    "write_ac",
    "write_cwk",
    "write_qpx",
    "Write QPX",
};

// The dialogs whose OK keeps what Apply did and does no work of its own.
const char* const kWorkByApply[] = {
    "Align Point Grid", "Combine Point Objects", "Evaluate Point Grids", "Fill Holes",
    "Fill Point Holes", "Filter By Distance",    "Order Scanlines",      "Smooth Scanlines",
};

bool named(const char* const* list, size_t count, const std::string& name) {
    for (size_t k = 0; k < count; ++k)
        if (name == list[k]) return true;
    return false;
}

std::string controlValue(StandInDialog& dialog, int id) {
    const StandInDialog::Control& control = dialog.control(id);
    if (control.kind == StandInDialog::Kind::CheckBox ||
        control.kind == StandInDialog::Kind::CheckGroup ||
        control.kind == StandInDialog::Kind::RadioItem)
        return control.on ? "on" : "off";
    // A slider and a whole-number edit hold their value as an integer.
    const bool whole = control.kind == StandInDialog::Kind::Slider || control.wholeNumbers;
    return scriptValueText(whole ? StandInScriptArgs::Value(control.integer)
                                 : StandInScriptArgs::Value(control.number));
}

// The reason with every %KEY replaced by its value; "" when a value is
// unknown (the reason would name nothing).
std::string filled(const std::string& text, const ScriptStep& step, StandInDialog* dialog) {
    std::string out;
    for (size_t k = 0; k < text.size();) {
        if (text[k] != '%') {
            out += text[k++];
            continue;
        }
        size_t end = k + 1;
        while (end < text.size() &&
               (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_'))
            ++end;
        const std::string value = stepValue(step, dialog, text.substr(k + 1, end - k - 1));
        if (value.empty()) return "";
        out += value;
        k = end;
    }
    return out;
}

// What a step saw, asked by the reasons.
class Seen {
public:
    explicit Seen(const StepSight& sight) : sight_(sight) {}

    const StepSight& sight() const { return sight_; }
    std::string fill(const char* text) const { return filled(text, *sight_.step, sight_.dialog); }
    // The value of a parameter or key as a number; false when it has none.
    bool number(const std::string& key, double& value) const {
        const std::string text = stepValue(*sight_.step, sight_.dialog, key);
        return numberOfText(text, value);
    }
    // The same, from the dialog as the command left it.
    bool dialogNumber(const std::string& key, double& value) const {
        return numberOfText(dialogValue(sight_.dialog, key), value);
    }
    bool on(const std::string& key) const {
        const std::string text = stepValue(*sight_.step, sight_.dialog, key);
        return text == "true" || text == "on" || text == "1";
    }
    // Whether the line pressed the dialog's button of that key.
    bool pressed(const std::string& key) const {
        for (const auto& [name, value] : sight_.step->entries)
            if (name == key && value == "press") return true;
        return false;
    }
    // Whether every point object among the active objects has normals in
    // that state ("none", "unoriented", "oriented") before the step; false
    // without a point object. `holding`: only the point objects that hold
    // a point count (one without any has no normal to compute or orient).
    bool everyPointObjectsNormals(const std::string& state, bool holding = false) const {
        bool any = false;
        for (size_t k = 0; k < sight_.objects.size() && k < sight_.normalsBefore.size(); ++k) {
            if (!countedPointObject(k, holding)) continue;
            if (sight_.normalsBefore[k] != state) return false;
            any = true;
        }
        return any;
    }
    bool noPointObjectHasNormals() const { return everyPointObjectsNormals("none"); }
    // The point objects that hold a point whose normals were in that state
    // ("none") or, with `other`, in any other state before the step.
    std::vector<StandInDocObject*> pointObjectsWithNormals(const std::string& state,
                                                           bool other = false) const {
        std::vector<StandInDocObject*> found;
        for (size_t k = 0; k < sight_.objects.size() && k < sight_.normalsBefore.size(); ++k)
            if (countedPointObject(k, true) && (sight_.normalsBefore[k] == state) != other)
                found.push_back(sight_.objects[k]);
        return found;
    }
    // Whether the active objects are point objects and ordered scans both.
    bool everyScan(bool (*test)(const StandInDocObject&)) const {
        bool any = false;
        for (const StandInDocObject* object : sight_.objects) {
            if (!object->isScan()) continue;
            if (!test(*object)) return false;
            any = true;
        }
        return any;
    }

private:
    bool countedPointObject(size_t k, bool holding) const {
        const StandInDocObject* object = sight_.objects[k];
        return object->isPointObject() && (!holding || object->liveCount() > 0);
    }

    const StepSight& sight_;
};

// A distance bound of the distance filters: on when above 0. `off` says
// how a bound is switched off.
std::string distanceBounds(double low, double high, const char* off) {
    const bool lowOn = low > 0, highOn = high > 0;
    if (!lowOn && !highOn) return std::string("both bounds are off (") + off + ")";
    const auto text = [](double v) { return scriptValueText(StandInScriptArgs::Value(v)); };
    if (lowOn && highOn)
        return "every point lies " + text(low) + " to " + text(high) + " from the axis";
    return lowOn ? "no point lies nearer than " + text(low) + " to the axis"
                 : "no point lies farther than " + text(high) + " from the axis";
}

std::string distanceFilterReason(const Seen& seen, const char* low, const char* high,
                                 const char* lowSwitch = nullptr,
                                 const char* highSwitch = nullptr) {
    double min = 0, max = 0;
    if (lowSwitch) {
        // The dialog's values as it held them: it sets a distance typed
        // past the other back to it.
        if (!seen.dialogNumber(low, min) || !seen.dialogNumber(high, max)) return "";
    } else if (!seen.number(low, min) || !seen.number(high, max)) {
        return "";
    }
    // The dialog's check boxes switch a bound off whatever its value.
    if (lowSwitch && !seen.on(lowSwitch)) min = 0;
    if (highSwitch && !seen.on(highSwitch)) max = 0;
    return distanceBounds(
        min, max, lowSwitch ? "neither MinCheck nor MaxCheck is on" : "a distance of 0 or less");
}

// A number as a script line shows it ("0.25", "1e-06"), so that both forms
// of a command name a value in the same words.
std::string numberWords(double value) {
    return scriptValueText(StandInScriptArgs::Value(value));
}

// Filter Points' three criteria and Avoid Holes, in either form: the
// script's signed numbers (negative: off), or the dialog's check boxes and
// fields as the command left them.
struct GridFilterCriteria {
    double angle = -1, ratio = -1, length = -1;
    bool avoidHoles = false;
    const char* allOff = "";          // how every criterion is off, in the form's terms
    const char* avoidHolesName = "";  // the form's name of Avoid Holes
};

GridFilterCriteria scriptGridFilterCriteria(const Seen& seen) {
    GridFilterCriteria c;
    seen.number("angle", c.angle);
    seen.number("ratio", c.ratio);
    seen.number("edgeLength", c.length);
    c.avoidHoles = seen.on("avoid_holes");
    c.allOff = "angle, ratio and edgeLength negative";
    c.avoidHolesName = "avoid_holes";
    return c;
}

GridFilterCriteria dialogGridFilterCriteria(const Seen& seen) {
    GridFilterCriteria c;
    StandInDialog* dialog = seen.sight().dialog;
    const auto criterion = [&](const char* check, const char* field, double& value) {
        if (dialogValue(dialog, check) != "on" || !seen.dialogNumber(field, value)) value = -1;
    };
    criterion("AngleCheck", "Angle", c.angle);
    criterion("RatioCheck", "Ratio", c.ratio);
    criterion("EdgeLengthCheck", "EdgeLength", c.length);
    c.avoidHoles = dialogValue(dialog, "AvoidHoles") == "on";
    c.allOff = "neither AngleCheck, RatioCheck nor EdgeLengthCheck is on";
    c.avoidHolesName = "AvoidHoles";
    return c;
}

// filter_grid and Filter Points: each criterion on when its value is not
// negative.
std::string gridFilterReason(const Seen& seen, const GridFilterCriteria& c) {
    // An unchecked field holding 0 reads as -0: off as well.
    const bool angle = !std::signbit(c.angle), ratio = !std::signbit(c.ratio),
               length = !std::signbit(c.length);
    if (!angle && !ratio && !length)
        return std::string("every criterion is off (") + c.allOff + ")";
    bool anyQuad = false;
    for (const StandInDocObject* object : seen.sight().objects)
        anyQuad = anyQuad || scanHasQuad(*object);
    if (!anyQuad) return "no scan has a grid quad to filter";
    std::vector<std::string> parts;
    if (angle) parts.push_back("faces the scanner within " + numberWords(c.angle) + "°");
    if (ratio) parts.push_back("has edges within a ratio of " + numberWords(c.ratio));
    if (length) parts.push_back("has no edge longer than " + numberWords(c.length));
    std::string text = "every quad";
    for (size_t k = 0; k < parts.size(); ++k)
        text += (k == 0 ? " " : k + 1 == parts.size() ? " and " : ", ") + parts[k];
    if (angle && c.avoidHoles)
        text += std::string(", or lies in a region inside the grid that ") + c.avoidHolesName +
                " keeps";
    return text;
}

// Reload Scans: a point object keeps its share of the target, the target's
// share of its full points (read again from its file, in the cells it
// occupies, where a sampling thinned it); every scan is reloaded at the
// command's grid step (fullDataReloadStep), from its file where a sampling
// or a reload thinned it. The step changed nothing: each object says what
// the comparison found of it, by what the program sees of it (its kind and
// grid, whether it has a file and was thinned).
std::string reloadKeptText(StandInDocObject& object, double target, double total,
                           const std::string& targetText, bool single) {
    const std::string name = object.name();
    const auto points = [](long long count) {
        return std::to_string(count) + (count == 1 ? " point" : " points");
    };
    // An object that is no sampling of a file is not read again.
    const auto unthinned = [&name](bool withFile) {
        return name + (withFile ? " is not a thinned sample of its file (Reload Scans reads the "
                                  "file again only for one)"
                                : " has no file to reload from");
    };
    if (object.isScan()) {
        StandInScanObject& scan = object.scanObject();
        const long long held = scan.pointCount();
        const double step = fullDataReloadStep(total, target);
        std::ostringstream stepText;
        stepText << std::setprecision(7) << step;
        // Said of a file the reload read: one it could not read (gone,
        // changed, or refused by its reader) fails the step before
        // (refusedReloadReason), so no unchanged run comes here unread.
        if (scan.hasSourceFile() && scan.settings().sampling != 1)
            return name + "'s file read again at a step of " + stepText.str() + " gives the " +
                   points(held) + " it holds";
        if (step <= 1.0)
            return unthinned(scan.hasSourceFile()) + ", and a target of " + targetText +
                   " keeps all of its " + points(held);
        // A step is cut to the grid's smaller span: a grid of fewer than
        // three rows or columns keeps every row and column. Columns x rows,
        // as `open` gives a scan's size.
        int rowMin = 0, rowMax = 0, columnMin = 0, columnMax = 0;
        if (scan.gridExtent(rowMin, rowMax, columnMin, columnMax) &&
            std::min(rowMax - rowMin, columnMax - columnMin) < 2)
            return name + " is a grid of " + std::to_string(columnMax - columnMin + 1) + " x " +
                   std::to_string(rowMax - rowMin + 1) +
                   ", too small to resample (a step above 1 takes three rows and three columns)";
        return name + "'s grid resampled at a step of " + stepText.str() + " gives the " +
               points(held) + " it holds";
    }
    const std::string aim = (single ? "a target of " : "its share of a target of ") + targetText;
    const double share = target / total * static_cast<double>(reloadablePointCount(object));
    StandInPoints& cloud = object.points();
    const long long held = cloud.liveCount();
    if (cloud.canReload() && cloud.info()->sampleRatio() != 1.0)
        return share >= static_cast<double>(held) - 0.5
                   ? name + " holds " + points(held) + ", no fewer than its file gives for " + aim +
                         " in the cells it occupies"
                   : "";
    return unthinned(cloud.canReload()) + ", and " + aim + " keeps all of its " + points(held);
}

std::string reloadScansReason(const Seen& seen) {
    std::vector<StandInDocObject*> counted;
    double total = 0;
    for (StandInDocObject* object : seen.sight().objects) {
        if (!object->isScan() && !object->isPointObject()) continue;
        counted.push_back(object);
        total += static_cast<double>(reloadablePointCount(*object));
    }
    // Whatever the target: no file holds a point to read again.
    if (total < 1) return "no object has a file to reload from";
    double target = 0;
    if (!seen.number("Target", target) || !(target >= 1)) return "";
    const std::string value = stepValue(*seen.sight().step, seen.sight().dialog, "Target");
    std::string text;
    for (StandInDocObject* object : counted) {
        const std::string kept = reloadKeptText(*object, target, total, value, counted.size() == 1);
        if (kept.empty()) return "";
        text += (text.empty() ? "" : "; ") + kept;
    }
    return text;
}

// The reasons by command (script name or display name), each "" when it
// does not hold for the step.
struct Reason {
    const char* command;
    std::function<std::string(const Seen&)> reason;
};

// A reason made of the values alone.
std::function<std::string(const Seen&)> fromValues(const char* reason) {
    return [reason](const Seen& seen) { return seen.fill(reason); };
}

// A reason that holds when a value is 0.
std::function<std::string(const Seen&)> atZero(const char* key, const char* reason) {
    return [key, reason](const Seen& seen) {
        double value = 1;
        return seen.number(key, value) && value == 0 ? seen.fill(reason) : std::string();
    };
}

// Point objects that each hold a single point: "NAME holds a single point:
// ..."; "" when one of them holds more (or there are none).
std::string lonePointsText(const std::vector<StandInDocObject*>& objects) {
    if (objects.empty()) return "";
    for (const StandInDocObject* object : objects)
        if (object->liveCount() != 1) return "";
    return noNeighboursText(objects);
}

// A sampler thins an object of at least 2 points (sample drops the others
// as it starts).
constexpr char kNothingToThin[] = "no active object holds 2 points to thin";

// uniform_sample and its dialog: one point in each cell of the size.
std::string cellSizeReason(const Seen& seen, bool known, double size) {
    if (!holdsPointsToThin(seen.sight().objects)) return kNothingToThin;
    if (!known || !(size > 0)) return "";
    return "a cell size of " + numberWords(size) + " keeps every point";
}

// sample and its dialog (Uniform Sample): a spacing, or a target number of
// points (a negative max_spacing; the dialog's ByTarget and TargetPoints).
// With the boundary kept the sampler keeps the boundary points whatever the
// spacing (100 points at one place are all boundary).
std::string sweepSampleReason(const Seen& seen, bool dialogForm) {
    if (!holdsPointsToThin(seen.sight().objects)) return kNothingToThin;
    double spacing = 0, target = 0;
    if (!seen.number(dialogForm ? "MaxSpacing" : "max_spacing", spacing)) return "";
    const bool byTarget = dialogForm ? seen.on("ByTarget") : spacing < 0;
    if (byTarget) {
        if (!dialogForm)
            target = -spacing;
        else if (!seen.number("TargetPoints", target))
            return "";
        // The points it thins: each object's selected ones, else its live
        // ones; a target above them keeps every one.
        long long points = 0;
        for (const StandInDocObject* object : seen.sight().objects)
            if (object->isPointObject() && object->liveCount() >= 2)
                points +=
                    object->selectedCount() > 0 ? object->selectedCount() : object->liveCount();
        if (!(std::floor(target) > static_cast<double>(points))) return "";
        return "a target of " + std::to_string(static_cast<long long>(target)) +
               " points keeps every point";
    }
    if (!(spacing > 0)) return "";
    const char* boundary = dialogForm ? "PreserveBoundary" : "preserve_boundary";
    if (!seen.on(boundary)) return "a spacing of " + numberWords(spacing) + " keeps every point";
    return std::string(boundary) + (dialogForm ? "=on" : "=1") +
           " keeps the boundary points and a spacing of " + numberWords(spacing) +
           " keeps the others";
}

// Whether the dialog's list of that key has an item chosen (a target
// object): false without the control.
bool itemChosen(StandInDialog* dialog, const std::string& key) {
    int id = 0;
    return dialog && findDialogKey(*dialog, key, id) && dialog->hasControl(id) &&
           dialog->control(id).integer >= 0;
}

std::string noSelection(const Seen& seen) {
    return seen.sight().selectedBefore == 0 ? "no point selected" : "";
}

const std::vector<Reason>& reasons() {
    static const std::vector<Reason> table = {
        {"fill_grid_holes", fromValues("no hole of at most %max_size boundary edges")},
        {"Fill Holes", fromValues("no hole of at most %MaxSize boundary edges")},
        // It fills an empty cell only when the cells above, below, left and
        // right of it all hold a point.
        {"grid_fill_holes_simple", fromValues("no empty cell has points on all four sides")},
        {"Resample Scan", fromValues("a step of %Step keeps every row and column")},
        {"ordered_sample", fromValues("a ratio of %ratio keeps every row and column")},
        // The dialog's entry k of its list is the script's ratio k + 1.
        {"Ordered Sample",
         [](const Seen& seen) {
             StandInDialog* dialog = seen.sight().dialog;
             int id = 0;
             if (!dialog || !findDialogKey(*dialog, "Sampling", id) || !dialog->hasControl(id))
                 return std::string();
             return "a ratio of " + std::to_string(dialog->control(id).integer + 1) +
                    " keeps every row and column";
         }},
        // It turns each object about the centre of its box: points that
        // all lie at that centre, without normals, stay as they are (an
        // object without a point has none to turn).
        {"Perturb",
         [](const Seen& seen) {
             double angle = 1;
             if (seen.number("Angle", angle) && angle == 0)
                 return seen.fill("an angle of %Angle turns nothing");
             const StepSight& sight = seen.sight();
             std::vector<StandInDocObject*> holding;
             for (size_t k = 0; k < sight.objects.size(); ++k) {
                 if (sight.objects[k]->liveCount() == 0) continue;
                 if (sight.objects[k]->extent(0) != 0 ||
                     (k < sight.normalsBefore.size() && sight.normalsBefore[k] != "none"))
                     return std::string();
                 holding.push_back(sight.objects[k]);
             }
             return "every point of " + objectNamesText(holding) +
                    " lies at the centre it turns about, and has no normal to turn";
         }},
        // A scan becomes a mesh of its grid cells: a grid of one row or
        // one column has none (a cell takes two rows and two columns).
        {"grid_envel",
         [](const Seen& seen) {
             for (const StandInDocObject* object : seen.sight().objects)
                 if (scanHasQuad(*object)) return std::string();
             return std::string(
                 "no scan has a grid cell to triangulate (a cell takes two rows "
                 "and two columns)");
         }},
        // A line is joined to the next line of its pass.
        {"Mesh Scan Lines",
         fromValues("no triangle joins the scan lines with these values (lines are joined "
                    "within a pass; Filter %Filter)")},
        {"Reload Points", fromValues("a target of %Target keeps every point")},
        {"Reload Scans", reloadScansReason},
        {"interpolate_scanlines", fromValues("a spacing of %spacing leaves every line as it is")},
        {"Interpolate Points",
         fromValues("no gap longer than %Spacing and at most %GapWidth to fill")},
        {"Split Scanlines", fromValues("every object holds a single pass")},
        {"random_sample", fromValues("a percentage of %percentage keeps every point")},
        {"curvature_sample", fromValues("a percentage of %percentage keeps every point")},
        // Grid Sample is uniform_sample's dialog; a spacing it did not take
        // (not a length above 0) sampled nothing.
        {"uniform_sample",
         [](const Seen& seen) {
             double size = 0;
             const bool known = seen.number("size", size);
             return cellSizeReason(seen, known, size);
         }},
        {"Grid Sample",
         [](const Seen& seen) {
             double size = 0;
             const bool known = seen.dialogNumber("Size", size);
             return cellSizeReason(seen, known, size);
         }},
        {"sample", [](const Seen& seen) { return sweepSampleReason(seen, false); }},
        {"Uniform Sample", [](const Seen& seen) { return sweepSampleReason(seen, true); }},
        // Apply aligns the active scan to the scan Target names.
        {"Align Point Grid",
         [](const Seen& seen) {
             return itemChosen(seen.sight().dialog, "Target")
                        ? std::string()
                        : std::string(
                              "no target scan was chosen (Target=NAME names the scan "
                              "to align to)");
         }},
        {"delete", noSelection},
        {"erase", noSelection},
        // crop with every point selected keeps them and clears the
        // selection: a change, so it has no reason here.
        {"Add Noise",
         [](const Seen& seen) {
             if (seen.sight().selectedBefore == 0) return std::string("no point selected");
             double amount = 1;
             return seen.dialogNumber("NoiseAmountEdit", amount) && amount == 0
                        ? std::string("a noise amount of 0 moves no point")
                        : std::string();
         }},
        {"offset_points", atZero("offset", "an offset of 0 moves no point")},
        {"Offset Points", atZero("Offset", "an offset of 0 moves no point")},
        {"select_outliers",
         [](const Seen& seen) {
             return seen.fill(seen.sight().selectedBefore == 0
                                  ? "no outlier found at a sensitivity of %sensitivity"
                                  : "every selected point is an outlier at a sensitivity of "
                                    "%sensitivity");
         }},
        {"select_disconnected_components",
         [](const Seen& seen) {
             return seen.sight().selectedBefore == 0
                        ? seen.fill(
                              "no disconnected component of at most %size percent of the points "
                              "found at separation %separation")
                        : std::string();
         }},
        {"select_overlap",
         [](const Seen& seen) {
             return seen.sight().selectedBefore == 0
                        ? seen.fill("the two objects do not overlap at level %level")
                        : std::string();
         }},
        {"Select Overlap",
         [](const Seen& seen) {
             return seen.sight().selectedBefore == 0
                        ? seen.fill("the two objects do not overlap at level %vLevel")
                        : std::string();
         }},
        // It computes normals where an object holding points has none: one
        // that still has none found no plane through any point's
        // neighbours (an object without a point has no normal to compute).
        {"shade_points",
         [](const Seen& seen) {
             const std::vector<StandInDocObject*> without = seen.pointObjectsWithNormals("none");
             if (!without.empty()) return noNeighboursText(without);
             // Here every point object holding points has normals: none
             // holding points leaves no reason.
             if (seen.pointObjectsWithNormals("none", true).empty()) return std::string();
             for (const StandInDocObject* object : seen.sight().objects)
                 if (object->isPointObject() && object->liveCount() == 0)
                     return std::string(
                         "every active object that holds points has normals already");
             return std::string("every active object has normals already");
         }},
        // It recomputes the normals an object has from each point's
        // neighbours, a point alone keeping its own.
        {"Recompute Normals",
         [](const Seen& seen) {
             return lonePointsText(seen.pointObjectsWithNormals("none", true));
         }},
        {"unshade_points",
         [](const Seen& seen) {
             return seen.noPointObjectHasNormals() ? "no active object has normals" : "";
         }},
        {"Orient Normals",
         [](const Seen& seen) {
             return seen.everyPointObjectsNormals("oriented", true)
                        ? "the normals are consistently oriented already"
                        : "";
         }},
        {"repair_point_normals",
         [](const Seen& seen) {
             double action = 0;
             if (seen.number("action", action) && action < 0)
                 return std::string("action=-1 applies no action");
             return action == 3 && seen.everyPointObjectsNormals("oriented")
                        ? std::string("the normals are consistently oriented already")
                        : std::string();
         }},
        // The dialog's button of the script's action 3.
        {"Repair Normals",
         [](const Seen& seen) {
             return seen.pressed("MakeOriented") && seen.everyPointObjectsNormals("oriented")
                        ? std::string("the normals are consistently oriented already")
                        : std::string();
         }},
        {"flip_point_grid_normals",
         [](const Seen& seen) {
             return seen.everyScan(scanHasOneRow) ? "a scan of a single row is the same mirrored"
                                                  : "";
         }},
        {"refine_point_grid",
         [](const Seen& seen) {
             return seen.everyScan([](const StandInDocObject& o) { return !scanHasQuad(o); })
                        ? "no scan has a grid quad to refine"
                        : "";
         }},
        {"filter_grid",
         [](const Seen& seen) { return gridFilterReason(seen, scriptGridFilterCriteria(seen)); }},
        {"Filter Points",
         [](const Seen& seen) { return gridFilterReason(seen, dialogGridFilterCriteria(seen)); }},
        {"filter_by_distance_unordered",
         [](const Seen& seen) {
             return distanceFilterReason(seen, "min_distance", "max_distance");
         }},
        {"filter_by_distance_ordered",
         [](const Seen& seen) {
             return distanceFilterReason(seen, "min_distance", "max_distance");
         }},
        {"Filter By Distance",
         [](const Seen& seen) {
             return distanceFilterReason(seen, "MinCombo", "MaxCombo", "MinCheck", "MaxCheck");
         }},
        // The object's last line is never tested, nor is a line's first or
        // last point (an end's nearest neighbour is weighed against itself).
        {"Clean Scanlines",
         fromValues("no scan line before the last repeats the line kept before it")},
        {"Remove Outliers Scanlines",
         fromValues("no scan line has an isolated point between its ends")},
        {"compute_distance",
         [](const Seen& seen) {
             return seen.on("select") ? "" : "the distances are only measured (select=false)";
         }},
    };
    return table;
}

// What a command certainly did not do when nothing changed, by its kind.
struct KindOfChange {
    const char* what;
    std::vector<const char*> commands;
};

const std::vector<KindOfChange>& kindsOfChange() {
    static const std::vector<KindOfChange> kinds = {
        {"no point removed",
         {"sample",
          "Uniform Sample",
          "uniform_sample",
          "random_sample",
          "curvature_sample",
          "Reload Points",
          "delete",
          "erase",
          "crop",
          "filter_grid",
          "filter_by_distance_unordered",
          "filter_by_distance_ordered",
          "Filter By Distance",
          "Clean Scanlines",
          "Remove Outliers Scanlines",
          "grid_crop",
          "grid_delete",
          "grid_erase",
          "ordered_sample",
          "Resample Scan"}},
        {"no point moved",
         {"Add Noise", "Perturb", "offset_points", "Offset Points", "Align Point Grid",
          "Smooth Scanlines", "fit_to_plane", "fit_to_cylinder"}},
        {"the selection is as it was",
         {"select_outliers", "select_disconnected_components", "select_overlap", "Select Overlap",
          "Select Primitive", "grid_select_best_data"}},
        {"the normals are as they were",
         {"shade_points", "unshade_points", "Orient Normals", "repair_point_normals",
          "Repair Normals", "flip_point_normals", "remove_unoriented_point_normals",
          "Remove_Point_Normals", "Recompute Normals", "flip_point_grid_normals", "Flip Normals",
          "Shade Scanlines"}},
        {"no point added",
         {"refine_point_grid", "fill_grid_holes", "grid_fill_holes_simple", "Fill Point Holes",
          "Fill Holes", "interpolate_scanlines", "Interpolate Points", "Reload Scans",
          "Add Points"}},
        {"no point's colour or selection changed",
         {"compute_distance", "Compute Distance", "Evaluate Point Grids"}},
        {"no object made",
         {"merge_point_objects", "merge_point_grid_objects", "merge_grid_objects",
          "Merge Points Debug", "Combine Point Objects", "grid_envel", "Mesh Scan Lines",
          "Split Scanlines", "Order Scanlines"}},
    };
    return kinds;
}

}  // namespace

std::string stepCommandName(const ScriptStep& step) {
    if (step.kind == ScriptStep::Kind::Dialog && step.dialogCommand)
        return step.dialogCommand->displayName;
    return step.command ? step.command->name : "";
}

bool numberOfText(const std::string& text, double& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end && *end == '\0';
}

bool holdsPointsToThin(const std::vector<StandInDocObject*>& objects) {
    for (const StandInDocObject* object : objects)
        if (object->isPointObject() && object->liveCount() >= 2) return true;
    return false;
}

bool pointObjectsAndScans(const std::vector<StandInDocObject*>& objects) {
    bool points = false, scans = false;
    for (const StandInDocObject* object : objects) {
        points = points || object->isPointObject();
        scans = scans || object->isScan();
    }
    return points && scans;
}

std::string stepValue(const ScriptStep& step, StandInDialog* dialog, const std::string& key) {
    for (const auto& [name, value] : step.arguments)
        if (name == key) return scriptValueText(value);
    // A key entered more than once holds the last value entered.
    for (auto entry = step.entries.rbegin(); entry != step.entries.rend(); ++entry)
        if (entry->first == key) return entry->second;
    return dialogValue(dialog, key);
}

std::string dialogValue(StandInDialog* dialog, const std::string& key) {
    int id = 0;
    if (!dialog || !findDialogKey(*dialog, key, id) || !dialog->hasControl(id)) return "";
    return controlValue(*dialog, id);
}

long long reloadablePointCount(StandInDocObject& object) {
    if (object.isScan()) return object.scanObject().settings().fullPointCount;
    if (object.isPointObject()) return object.points().fullDataInfo().fullPointCount;
    return 0;
}

bool scanHasQuad(const StandInDocObject& object) {
    if (!object.isScan()) return false;
    int rowMin = 0, rowMax = 0, columnMin = 0, columnMax = 0;
    auto& scan = const_cast<StandInDocObject&>(object).scanObject();
    return scan.gridExtent(rowMin, rowMax, columnMin, columnMax) && rowMax > rowMin &&
           columnMax > columnMin;
}

bool scanHasOneRow(const StandInDocObject& object) {
    if (!object.isScan()) return false;
    int rowMin = 0, rowMax = 0, columnMin = 0, columnMax = 0;
    auto& scan = const_cast<StandInDocObject&>(object).scanObject();
    return scan.gridExtent(rowMin, rowMax, columnMin, columnMax) && rowMax == rowMin;
}

std::string unchangedReason(const StepSight& sight) {
    if (!sight.step) return "";
    const std::string name = stepCommandName(*sight.step);
    if (sight.cancelled) return "nothing changed: cancelled";
    if (onlyReports(*sight.step)) return "";
    // What the objects are comes before what they hold.
    if (const std::string kind = noScanLinesToWorkOn(name, sight.objects); !kind.empty())
        return "nothing changed: " + kind;
    // A command that ran on objects without points (no_points_rule.h).
    if (sight.liveBefore == 0) return std::string("nothing changed: ") + kHoldNoPoints;
    const Seen seen(sight);
    for (const Reason& reason : reasons()) {
        if (name != reason.command) continue;
        const std::string text = reason.reason(seen);
        if (!text.empty()) return "nothing changed: " + text;
    }
    for (const KindOfChange& kind : kindsOfChange())
        for (const char* command : kind.commands)
            if (name == command) return std::string("nothing changed: ") + kind.what;
    return "nothing changed: the objects' points, normals and colours are as they were";
}

std::string noScanLinesToWorkOn(const std::string& command,
                                const std::vector<StandInDocObject*>& objects) {
    if (command != "Mesh Scan Lines" && command != "Smooth Scanlines") return "";
    for (StandInDocObject* object : objects)
        if (object->isPointObject() && object->points().hasScanLines()) return "";
    return "no active object has scan lines";
}

bool onlyReports(const ScriptStep& step) {
    return named(kReportOnly, std::size(kReportOnly), stepCommandName(step));
}

bool okBeforeAnyApply(const ScriptStep& step) {
    if (step.kind != ScriptStep::Kind::Dialog || !step.dialogCommand) return false;
    if (!named(kWorkByApply, std::size(kWorkByApply), step.dialogCommand->displayName))
        return false;
    for (const auto& [key, value] : step.entries)
        if (key == kApplyKey || key == kCancelKey) return false;
    return true;
}
