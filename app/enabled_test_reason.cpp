#include "app/enabled_test_reason.h"

#include <algorithm>

#include "app/step_report.h"
#include "host/document/stand_in_doc_object.h"

namespace {

using Question = StandInCommandState::Question;

// What a test that looked for points found.
constexpr char kNoPoints[] = "the objects hold no points";

// The objects of a type, as a command's type question names them.
std::string kindsOf(const std::string& type) {
    if (type == "Point") return "point objects";
    if (type == "Scan") return "ordered scans";
    if (type == "Polygon") return "meshes";
    return "objects of type " + type;
}

// "a", "a or b", "a, b or c".
std::string alternatives(const std::vector<std::string>& items) {
    std::string text;
    for (size_t i = 0; i < items.size(); ++i)
        text += (i == 0 ? "" : i + 1 == items.size() ? " or " : ", ") + items[i];
    return text;
}

// The active objects took none of the types asked for, the last of them.
std::string typeReason(const std::vector<Question>& questions,
                       const std::vector<StandInDocObject*>& active) {
    std::vector<std::string> types;
    for (auto it = questions.rbegin(); it != questions.rend(); ++it) {
        if (it->kind != Question::Kind::ActiveType || it->answer) break;
        if (std::find(types.begin(), types.end(), it->name) == types.end())
            types.insert(types.begin(), it->name);
    }
    std::vector<std::string> kinds;
    for (const std::string& type : types)
        kinds.push_back(kindsOf(type));
    const std::string wanted = "it works on " + alternatives(kinds);
    if (active.empty()) return wanted + "; no object is active";
    // The first object of another type is named; objects all of types the
    // command takes fail by being of several types at once.
    for (StandInDocObject* object : active)
        if (std::find(types.begin(), types.end(), object->type()) == types.end())
            return wanted + "; " + object->name() + " is " + objectKindText(*object);
    return wanted + " of one kind at a time; the active objects are of several kinds";
}

std::string objectsText(int count) {
    return std::to_string(count) + (count == 1 ? " object" : " objects");
}

// What a command looks for in the active objects, said when they lack it.
std::string objectsReason(const std::string& command,
                          const std::vector<StandInDocObject*>& active) {
    const auto anyNormals = [&](const char* state) {
        for (StandInDocObject* object : active)
            if (object->isPointObject() && normalsStateOf(*object) == state) return true;
        return false;
    };
    if (command == "flip_point_normals" || command == "Remove_Point_Normals")
        return anyNormals("oriented") ? "" : "no active point object has oriented normals";
    if (command == "remove_unoriented_point_normals" || command == "Display Normals")
        return anyNormals("oriented") || anyNormals("unoriented")
                   ? ""
                   : "no active point object has normals";
    if (command == "offset_points" || command == "Offset Points") {
        for (StandInDocObject* object : active) {
            if (!object->isPointObject() || normalsStateOf(*object) == "oriented") continue;
            return "it moves points along oriented normals; " + object->name() +
                   (normalsStateOf(*object) == "none" ? " has no normals"
                                                      : "'s normals are not oriented");
        }
        return "";
    }
    if (command == "merge_point_objects" || command == "Combine Point Objects") {
        for (StandInDocObject* object : active)
            if (!object->isPointObject())
                return "it combines point objects; " + object->name() + " is " +
                       objectKindText(*object);
        return "";
    }
    if (command == "select_overlap" || command == "Select Overlap") {
        for (StandInDocObject* object : active)
            if (object->liveCount() > 0) return "";
        return kNoPoints;
    }
    return "";
}

}  // namespace

std::string enabledTestReason(const std::vector<Question>& questions,
                              const std::vector<StandInDocObject*>& active,
                              const std::string& command) {
    if (questions.empty()) return "";
    const Question& last = questions.back();
    const int count = static_cast<int>(active.size());
    switch (last.kind) {
        case Question::Kind::ActiveType:
            return last.answer ? "" : typeReason(questions, active);
        case Question::Kind::ActiveCount:
            return "it does not run on " + objectsText(last.count) + " active";
        case Question::Kind::ObjectCount:
            return "it does not run with " + objectsText(last.count) + " open";
        case Question::Kind::Objects:
            return objectsReason(command, active);
        case Question::Kind::Flag:
            break;
    }
    // A flag: the reason when it answered what stops the command.
    const std::string& name = last.name;
    if (name == "singleObjectActive" && !last.answer)
        return "it works on one object at a time; " + objectsText(count) + " are active";
    if (name == "allObjectsEmpty" && last.answer) return kNoPoints;
    if (name == "anyObjectsSelected" && !last.answer)
        return "no point of the active objects is selected";
    if (name == "hasPointScanLines" && !last.answer)
        return "no active object has scan lines (a line scan's scan, line and order of points)";
    if (name == "inCommand" && last.answer) return "another command is running";
    if (name == "sectionCurrent" && last.answer) return "a section is current";
    if (name == "recordingMacro" && last.answer) return "it cannot run while a macro is recorded";
    // A flag answered as the command wants it: the test looked into the
    // objects before, when it asked for them.
    for (const Question& question : questions)
        if (question.kind == Question::Kind::Objects) return objectsReason(command, active);
    return "";
}

bool refusedWhatIsActive(const std::vector<Question>& questions,
                         const std::vector<StandInDocObject*>& active, const std::string& command) {
    if (questions.empty()) return false;
    const Question& last = questions.back();
    // The tests that look into the objects look for a point object's part,
    // or for the normals a point object carries; only a look for points
    // asks what the objects hold.
    const auto refusedWhatTheObjectsAre = [&] {
        if (!std::any_of(questions.begin(), questions.end(),
                         [](const Question& q) { return q.kind == Question::Kind::Objects; }))
            return false;
        if (std::any_of(active.begin(), active.end(),
                        [](StandInDocObject* object) { return !object->isPointObject(); }))
            return true;
        const std::string lacking = objectsReason(command, active);
        return !lacking.empty() && lacking != kNoPoints;
    };
    switch (last.kind) {
        case Question::Kind::ActiveType:
            return !last.answer;
        case Question::Kind::ActiveCount:
        case Question::Kind::ObjectCount:
            return true;
        case Question::Kind::Objects:
            return refusedWhatTheObjectsAre();
        case Question::Kind::Flag:
            break;
    }
    const std::string& name = last.name;
    if (name == "singleObjectActive") return !last.answer;
    // Scan lines are what a line scan is made of, whatever of its points
    // are left.
    if (name == "hasPointScanLines" && !last.answer) return true;
    if (name == "inCommand" || name == "sectionCurrent" || name == "recordingMacro") {
        if (last.answer) return true;
    } else if (name == "allObjectsEmpty" ? last.answer : !last.answer) {
        // No points, or no point selected.
        return false;
    }
    // A flag answered as the command wants it: the test looked into the
    // objects before.
    return refusedWhatTheObjectsAre();
}

bool deletesNothingSelected(const std::vector<Question>& questions, const std::string& command) {
    if (command != "grid_delete" && command != "grid_erase") return false;
    return !questions.empty() && questions.back().kind == Question::Kind::Flag &&
           questions.back().name == "anyObjectsSelected" && !questions.back().answer;
}
