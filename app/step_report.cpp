/*
 * Builds the pieces of text that tell what a step did: to normals, selection, display nodes and
 * meshes, and what a command wrote in its dialog or published. The change reports work in two
 * calls: a snapshot taken before the command (normalsStates, displayNodeCounts, meshesOf, or
 * copies of the selection bits), then the matching text function, which compares it with the
 * objects as they are now. Snapshots are matched to objects by index, so both calls need the same
 * objects in the same order. A change report with nothing to tell returns an empty string, and the
 * others bring their own leading separator, so a caller can append them untested.
 */
#include "app/step_report.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include "host/document/stand_in_dialog.h"
#include "host/document/stand_in_display_nodes.h"
#include "host/document/stand_in_doc_object.h"
#include "host/points/stand_in_points.h"
#include "runtime/bit_vector.h"

namespace {

// The primitive type of line segments (two vertices each).
constexpr int kSegments = 3;

std::string shortNumber(double v) {
    char text[32];
    // to_chars ignores the locale and writes no terminating zero, so the string is built from the
    // range it filled. Six significant digits in general format: 0.25 stays "0.25", 1234567
    // becomes "1.23457e+06".
    const auto written = std::to_chars(text, text + sizeof text, v, std::chars_format::general, 6);
    return std::string(text, written.ptr);
}

std::string vectorText(const NaxVector& v) {
    return "(" + shortNumber(v.x) + ", " + shortNumber(v.y) + ", " + shortNumber(v.z) + ")";
}

// A coordinate to the nanometre, in at least 6 significant digits (at
// most the 17 a double holds), so that a position far from zero (survey
// coordinates) keeps what it holds.
std::string coordinateText(double v) {
    const double magnitude = std::fabs(v);
    // The number of digits before the decimal point: 6 for 500000.25, 0 for 0.5, negative for
    // values below 0.1. Zero, infinity and NaN are kept away from log10 and the cast, since their
    // result would not fit an int.
    const int whole = magnitude > 0.0 && std::isfinite(magnitude)
                          ? static_cast<int>(std::floor(std::log10(magnitude))) + 1
                          : 0;
    char text[48];
    // Nine decimals after the whole digits: 500000.25 gets 6 + 9 = 15 significant digits. 0.00001
    // would get 5 and is raised to 6; a value of ten whole digits would get 19 and is cut to 17.
    const auto written = std::to_chars(text, text + sizeof text, v, std::chars_format::general,
                                       std::clamp(whole + 9, 6, 17));
    return std::string(text, written.ptr);
}

std::string positionText(const NaxVector& v) {
    return "(" + coordinateText(v.x) + ", " + coordinateText(v.y) + ", " + coordinateText(v.z) +
           ")";
}

}  // namespace

std::string pointsText(long long count) {
    return std::to_string(count) + (count == 1 ? " point" : " points");
}

std::string livePointsText(long long count) {
    return std::to_string(count) + (count == 1 ? " live point" : " live points");
}

std::string normalsStateOf(const StandInDocObject& object) {
    // A scan's normals are not marked oriented.
    if (object.isScan()) return object.scanObject().scan().normals() ? "unoriented" : "none";
    // A mesh is never reported as oriented: its normals array is either empty or counts as
    // unoriented.
    if (object.isMesh()) return object.mesh().data().normals.empty() ? "none" : "unoriented";
    if (!object.isPointObject()) return "none";
    const StandInPoints& points = object.points();
    if (!points.hasNormals()) return "none";
    return points.normalsUsable() ? "oriented" : "unoriented";
}

std::string objectNamesText(const std::vector<StandInDocObject*>& objects, size_t most) {
    std::string names;
    for (size_t k = 0; k < objects.size() && k < most; ++k)
        names += (k ? ", " : "") + objects[k]->name();
    // Subtracted only when there are more objects than `most`, so the unsigned difference cannot
    // wrap. Five objects with `most` 3 give "A, B, C and 2 more".
    if (objects.size() > most) names += " and " + std::to_string(objects.size() - most) + " more";
    return names;
}

std::string objectKindText(const StandInDocObject& object) {
    if (object.isScan()) return "an ordered scan";
    if (object.isMesh()) return "a mesh";
    return object.isPointObject() ? "a point object" : "an object without points";
}

std::string noNeighboursText(const std::vector<StandInDocObject*>& objects) {
    // all_of is true for an empty list, so this expects at least one object; zeroNormalsText calls
    // it only when it has some.
    const bool lone = std::all_of(objects.begin(), objects.end(), [](StandInDocObject* object) {
        return object->liveCount() == 1;
    });
    if (lone)
        return objectNamesText(objects) + (objects.size() == 1 ? " holds" : " hold") +
               " a single point: a point alone has no neighbours to compute a normal from";
    return "no point of " + objectNamesText(objects) + " has neighbours that a plane fits through";
}

// Sorts the point objects that have normals into those whose live points all have a zero normal
// (`whole`), those with some (`partly`, already as text) and, through `others`, notes whether any
// has a point that does not. Objects without normals are passed over and do not affect
// `everyPoint`.
std::string zeroNormalsText(const std::vector<StandInDocObject*>& objects, bool* everyPoint) {
    std::vector<StandInDocObject*> whole;
    std::string partly;
    bool others = false;  // an object whose normals are not all zero
    for (StandInDocObject* object : objects) {
        if (!object->isPointObject()) continue;
        StandInPoints& points = object->points();
        RealPArray* normals = points.normals();
        if (!normals) continue;
        const BitVector* deleted = points.deletedBits();
        long long zero = 0;
        // Point indices start at 1. The loop stops at the shorter of the two arrays, so neither is
        // read past its end.
        for (int i = 1; i <= points.positions()->size() && i <= normals->size(); ++i) {
            // Deleted points are left out so that the count can be compared with liveCount().
            if (deleted && deleted->isSet(i)) continue;
            float n[3];
            normals->getFloats(i, n);
            zero += n[0] == 0 && n[1] == 0 && n[2] == 0;
        }
        if (zero == 0 || zero < object->liveCount()) others = true;
        // Must come before the comparison with liveCount(): an object with no live points would
        // otherwise match as 0 == 0 and be listed as having only zero normals.
        if (zero == 0) continue;
        if (zero == object->liveCount()) {
            whole.push_back(object);
            continue;
        }
        // Each part starts with "; " so that it can follow the text for `whole` directly; when
        // there is no such text, the return below cuts those two characters off the first part.
        partly += "; " + pointsText(zero) + " of " + object->name() +
                  (zero == 1 ? " has" : " have") + " no neighbours that a plane fits through";
    }
    if (everyPoint) *everyPoint = !whole.empty() && !others;
    if (whole.empty() && partly.empty()) return "";
    return whole.empty() ? partly.substr(2) : noNeighboursText(whole) + partly;
}

std::string normalsStepText(const std::vector<StandInDocObject*>& objects,
                            const std::vector<std::string>& before) {
    const std::string change = normalsChangeText(objects, before);
    // Zero normals are mentioned only by a step that changed some object's state; otherwise later
    // steps would repeat them.
    if (change.empty()) return "";
    bool everyPoint = false;
    const std::string why = zeroNormalsText(objects, &everyPoint);
    if (why.empty()) return change;
    // A zero normal has no direction to orient: objects that got nothing
    // else are not called oriented.
    if (everyPoint) return "; normals: zero, which have no orientation: " + why;
    return change + "; zero normals, which have no orientation: " + why;
}

std::vector<std::string> normalsStates(const std::vector<StandInDocObject*>& objects) {
    std::vector<std::string> states;
    for (const StandInDocObject* object : objects)
        states.push_back(normalsStateOf(*object));
    return states;
}

std::string normalsChangeText(const std::vector<StandInDocObject*>& objects,
                              const std::vector<std::string>& before) {
    const std::vector<std::string> after = normalsStates(objects);
    // Two empty lists are equal and end here, so with a `before` taken from the same objects
    // front() below has an element.
    if (after == before) return "";
    bool shared = true;
    for (const std::string& state : after)
        shared = shared && state == after.front();
    // One state for all is enough even if only some objects changed: A going from none to
    // unoriented beside a B that already was gives "; normals: unoriented". When the states
    // differ, every object is listed, the unchanged ones too.
    if (shared) return "; normals: " + after.front();
    std::string text = "; normals:";
    for (size_t i = 0; i < objects.size(); ++i)
        text += (i == 0 ? " " : ", ") + objects[i]->name() + " " + after[i];
    return text;
}

std::string selectedText(const std::vector<StandInDocObject*>& objects,
                         const std::vector<BitVector>& before) {
    bool changed = false;
    // An object without selection bits is no change; one with bits but no entry in `before` is.
    for (size_t i = 0; i < objects.size(); ++i)
        if (const BitVector* bits = objects[i]->selectedBits();
            bits && (i >= before.size() || !bits->isEqual(before[i])))
            changed = true;
    if (!changed) return "";
    if (objects.size() == 1)
        return ", " + std::to_string(objects.front()->selectedCount()) + " selected";
    // The selected points of all objects, then each object's share.
    long long total = 0;
    std::string each;
    for (size_t i = 0; i < objects.size(); ++i) {
        total += objects[i]->selectedCount();
        each += (i == 0 ? "" : ", ") + objects[i]->name() + " " +
                std::to_string(objects[i]->selectedCount());
    }
    // Objects whose selection stayed the same are counted and listed as well: 3 and 4 selected
    // points give ", 7 selected (A 3, B 4)".
    return ", " + std::to_string(total) + " selected (" + each + ")";
}

// A count is enough as a snapshot because the readers take the children from that index on as new.
// This holds as long as a command adds its nodes at the end and removes none of the earlier ones.
std::vector<size_t> displayNodeCounts(const std::vector<StandInDocObject*>& objects) {
    std::vector<size_t> counts;
    for (const StandInDocObject* object : objects)
        counts.push_back(object->node()->children().size());
    return counts;
}

std::string drawnSegmentsText(const std::vector<StandInDocObject*>& objects,
                              const std::vector<size_t>& before) {
    bool drawn = false;
    long long segments = 0;
    // Negative means no segment seen yet, so that a first segment of length 0 is still reported.
    double length = -1.0;
    for (size_t i = 0; i < objects.size(); ++i) {
        const auto& children = objects[i]->node()->children();
        for (size_t k = i < before.size() ? before[i] : 0; k < children.size(); ++k) {
            auto* node = dynamic_cast<StandInStaticIteratorNode*>(children[k].get());
            if (!node) continue;
            // Set before the traversal, so an added iterator node that yields no segments still
            // reports "; draws 0 segments".
            drawn = true;
            for (const auto& primitive : node->walk()) {
                if (primitive.type != kSegments) continue;
                // Two vertices make a segment; an odd last one is dropped, so 5 vertices count as
                // 2 segments.
                const size_t pairs = primitive.vertices.size() / 2;
                segments += static_cast<long long>(pairs);
                // Only the first segment is measured, and the test on `pairs` guards the access to
                // its two vertices.
                if (length < 0.0 && pairs > 0)
                    length = (primitive.vertices[1] - primitive.vertices[0]).length();
            }
        }
    }
    if (!drawn) return "";
    std::string text =
        "; draws " + std::to_string(segments) + (segments == 1 ? " segment" : " segments");
    if (length >= 0.0) text += " of length " + shortNumber(length);
    return text;
}

std::string placedFramesText(const std::vector<StandInDocObject*>& objects,
                             const std::vector<size_t>& before) {
    std::string text;
    for (size_t i = 0; i < objects.size(); ++i) {
        const auto& children = objects[i]->node()->children();
        for (size_t k = i < before.size() ? before[i] : 0; k < children.size(); ++k) {
            auto* node = dynamic_cast<StandInMatrixNode*>(children[k].get());
            // A matrix node that is hidden is not reported as a placed frame.
            if (!node || !node->visible()) continue;
            const Matrix4& m = node->matrix();
            text += "; frame at " + positionText(m.translationPart()) + " axes " +
                    vectorText(m.column(0)) + " " + vectorText(m.column(1)) + " " +
                    vectorText(m.column(2));
        }
    }
    if (text.empty()) return "";
    // Totalled over all the objects, not just those that got a frame, and written once after the
    // last frame.
    int selected = 0;
    for (const StandInDocObject* object : objects)
        selected += object->selectedCount();
    return text + "; " + std::to_string(selected) + " selected";
}

// Objects without a mesh get a null entry to keep the indices in step with `objects`. The pointers
// are not owned, and newMeshesText compares the old ones without reading through them.
std::vector<const StandInMesh*> meshesOf(const std::vector<StandInDocObject*>& objects) {
    std::vector<const StandInMesh*> meshes;
    for (const StandInDocObject* object : objects)
        meshes.push_back(object->isMesh() ? &object->mesh() : nullptr);
    return meshes;
}

std::string newMeshesText(const std::vector<StandInDocObject*>& objects,
                          const std::vector<const StandInMesh*>& before) {
    std::string text;
    for (size_t i = 0; i < objects.size(); ++i) {
        if (!objects[i]->isMesh()) continue;
        const StandInMesh* mesh = &objects[i]->mesh();
        // Compared by address: a mesh edited in place is not new, while one that replaced another,
        // or came where there was none (null), is.
        if (i < before.size() && before[i] == mesh) continue;
        const int triangles = mesh->triangleCount();
        text += "; " + objects[i]->name() + ": mesh of " + std::to_string(triangles) +
                (triangles == 1 ? " triangle" : " triangles");
    }
    return text;
}

std::string staticTextLines(const StandInDialog* dialog) {
    if (!dialog) return "";
    std::string text;
    auto* controls = const_cast<StandInDialog*>(dialog);  // control() is not const
    for (int id : dialog->controlIds()) {
        const StandInDialog::Control& control = controls->control(id);
        if (control.kind != StandInDialog::Kind::StaticText) continue;
        // A caption the command never changed is no report.
        if (!control.builtLabel.empty() && control.label == control.builtLabel) continue;
        std::istringstream lines(control.label);
        std::string line;
        // Lines holding only blanks are dropped; the others keep their indentation.
        while (std::getline(lines, line))
            if (line.find_first_not_of(" \t\r") != std::string::npos) text += line + "\n";
    }
    return text;
}

std::string publishedLines(const std::vector<std::pair<std::string, std::vector<double>>>& tables,
                           const std::vector<StandInDocObject*>& objects) {
    std::ostringstream out;
    for (const auto& [name, values] : tables) {
        if (name == "Distance Info") {
            // A row is five values: the object's number, then the four statistics. An incomplete
            // row at the end is ignored: 12 values give the rows at 0 and 5, and the last two are
            // not read.
            for (std::size_t r = 0; r + 5 <= values.size(); r += 5) {
                // The number is published as a double and counts from 1. The range test comes
                // before `k - 1` is used as an index, and a number that matches no object is shown
                // with "?" as its name.
                const auto k = static_cast<std::size_t>(values[r]);
                const std::string object =
                    k >= 1 && k <= objects.size() ? objects[k - 1]->name() : "?";
                out << name << ": object " << k << " (" << object << "): minimum " << values[r + 1]
                    << ", average " << values[r + 2] << ", maximum " << values[r + 3] << ", median "
                    << values[r + 4] << "\n";
            }
            continue;
        }
        // Any other table goes on one line in the stream's default format of six significant
        // digits; a table without values leaves just its name and the colon.
        out << name << ":";
        for (double v : values)
            out << " " << v;
        out << "\n";
    }
    return out.str();
}
