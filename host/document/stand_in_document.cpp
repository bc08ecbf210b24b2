#include "host/document/stand_in_document.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "host/document/stand_in_command_state.h"
#include "host/io/scan_file.h"
#include "host/points/points_cloud_io.h"

namespace {

std::string fileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

StandInDocObject* StandInDocument::add(const std::string& name, StandInPoints* points) {
    IPtr<StandInDocObject> object(new StandInDocObject(name, points));
    objects_.push_back(object);
    return object.get();
}

StandInDocObject* StandInDocument::open(const std::string& path, std::string& error) {
    ScanCloud cloud;
    if (!readScanFile(path, cloud, error)) return nullptr;
    IPtr<StandInPoints> points(new StandInPoints);
    if (!loadPointsFromCloud(*points, cloud)) {
        error = path + ": the points read are inconsistent";
        return nullptr;
    }
    points->setSourcePath(LumWString::fromUtf8(path.c_str()));
    return add(fileNameOf(path), points.get());
}

bool StandInDocument::save(StandInDocObject& object, const std::string& path, std::string& error,
                           const ScanWriteCancel& cancelled) {
    ScanCloud cloud;
    saveLivePoints(object.points(), cloud);
    ScanWriteOptions options;
    options.cancelled = cancelled;
    // Floats when they hold every coordinate exactly (a scan read from a
    // float file): the same values in half the space.
    options.plyFloatPositions = true;
    for (double v : cloud.positions) {
        const bool fits = !std::isfinite(v) || (std::fabs(v) <= std::numeric_limits<float>::max() &&
                                                static_cast<double>(static_cast<float>(v)) == v);
        if (!fits) {
            options.plyFloatPositions = false;
            break;
        }
    }
    return writeScanFile(path, cloud, options, error);
}

StandInDocObject* StandInDocument::object(int index) const {
    if (index < 0 || index >= objectCount()) return nullptr;
    return objects_[static_cast<size_t>(index)].get();
}

void StandInDocument::setActive(const std::vector<StandInDocObject*>& objects) {
    active_.clear();
    for (StandInDocObject* object : objects) {
        const bool ours = std::any_of(objects_.begin(), objects_.end(),
                                      [&](const auto& held) { return held.get() == object; });
        if (ours && std::find(active_.begin(), active_.end(), object) == active_.end())
            active_.push_back(object);
    }
}

void StandInDocument::selectActive(bool all) {
    for (StandInDocObject* object : active_) {
        StandInPoints& points = object->points();
        if (all)
            points.selectAll();
        else
            points.clearSelection();
        points.selectionChanged();
    }
}

void StandInDocument::describe(StandInCommandState& state, bool inCommand,
                               bool recordingMacro) const {
    bool allEmpty = true;
    for (const auto& object : objects_)
        if (object->points().liveCount() > 0) allEmpty = false;
    bool anySelected = false;
    bool scanLines = false;
    for (StandInDocObject* object : active_) {
        if (object->points().selectedCount() > 0) anySelected = true;
        if (object->points().hasScanLines()) scanLines = true;
    }
    state.setFlag("inCommand", inCommand);
    state.setFlag("sectionCurrent", false);
    state.setFlag("singleObjectActive", active_.size() == 1);
    state.setFlag("allObjectsEmpty", allEmpty);
    state.setFlag("anyObjectsSelected", anySelected);
    state.setFlag("hasPointScanLines", scanLines);
    state.setFlag("recordingMacro", recordingMacro);
    state.setActive("Point", static_cast<int>(active_.size()));
    state.setActiveObjects(std::vector<INaxDocObject*>(active_.begin(), active_.end()));
    state.objects = objectCount();
    state.active = current();
}

void StandInDocument::beginStep() {
    doneBefore_.clear();
    redoBefore_.clear();
    for (const auto& object : objects_) {
        doneBefore_.push_back(object->points().history().undoCount());
        redoBefore_.push_back(object->points().history().redoCount());
    }
}

bool StandInDocument::endStep() {
    Step step;
    bool redoLost = false;
    for (size_t i = 0; i < objects_.size(); ++i) {
        const PointHistory& history = objects_[i]->points().history();
        const int before = i < doneBefore_.size() ? doneBefore_[i] : 0;
        const int redoBefore = i < redoBefore_.size() ? redoBefore_[i] : 0;
        if (history.undoCount() > before)
            step.emplace_back(objects_[i].get(), history.undoCount() - before);
        if (history.redoCount() < redoBefore) redoLost = true;
    }
    doneBefore_.clear();
    redoBefore_.clear();
    // The objects' own redo items went: the document's redo steps go too.
    if (redoLost || !step.empty()) steps_.resize(static_cast<size_t>(done_));
    if (step.empty()) return false;
    steps_.push_back(std::move(step));
    done_ = static_cast<int>(steps_.size());
    return true;
}

bool StandInDocument::undo() {
    if (done_ == 0) return false;
    const Step& step = steps_[static_cast<size_t>(done_ - 1)];
    for (auto it = step.rbegin(); it != step.rend(); ++it)
        for (int k = 0; k < it->second; ++k)
            it->first->points().undo();
    --done_;
    return true;
}

bool StandInDocument::dropLastStep() {
    if (done_ == 0 || done_ != static_cast<int>(steps_.size())) return false;
    const Step& step = steps_.back();
    for (auto it = step.rbegin(); it != step.rend(); ++it)
        for (int k = 0; k < it->second; ++k)
            it->first->points().dropLastItem();
    steps_.pop_back();
    --done_;
    return true;
}

bool StandInDocument::redo() {
    if (done_ == static_cast<int>(steps_.size())) return false;
    const Step& step = steps_[static_cast<size_t>(done_)];
    for (const auto& [object, items] : step)
        for (int k = 0; k < items; ++k)
            object->points().redo();
    ++done_;
    return true;
}
