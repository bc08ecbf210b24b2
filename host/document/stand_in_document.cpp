#include "host/document/stand_in_document.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "host/document/stand_in_command_state.h"
#include "host/grid/scan_cloud_io.h"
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

StandInDocObject* StandInDocument::add(const std::string& name, StandInScanObject* scan) {
    IPtr<StandInDocObject> object(new StandInDocObject(name, scan));
    objects_.push_back(object);
    return object.get();
}

std::vector<StandInDocObject*> StandInDocument::open(const std::string& path, std::string& error) {
    std::vector<ScanCloud> clouds;
    if (!readScanFile(path, clouds, error)) return {};
    // Every scan of the file is loaded before any object is added.
    std::vector<IPtr<StandInPoints>> points;
    std::vector<IPtr<StandInScanObject>> scans;
    for (const ScanCloud& cloud : clouds) {
        bool loaded;
        if (cloud.hasGrid()) {
            IPtr<StandInScan> scan(new StandInScan);
            loaded = loadScanFromCloud(*scan, cloud);
            scans.emplace_back(new StandInScanObject(scan.get()));
            points.emplace_back();
        } else {
            points.emplace_back(new StandInPoints);
            loaded = loadPointsFromCloud(*points.back(), cloud);
            points.back()->setSourcePath(LumWString::fromUtf8(path.c_str()));
            scans.emplace_back();
        }
        if (!loaded) {
            error = path + ": the points read are inconsistent";
            return {};
        }
    }
    std::vector<StandInDocObject*> opened;
    const std::string name = fileNameOf(path);
    for (size_t k = 0; k < clouds.size(); ++k) {
        const std::string objectName =
            clouds.size() == 1 ? name : name + " " + std::to_string(k + 1);
        StandInDocObject* object =
            scans[k] ? add(objectName, scans[k].get()) : add(objectName, points[k].get());
        object->setLeftOut(clouds[k].grid.leftOut);
        opened.push_back(object);
    }
    return opened;
}

bool StandInDocument::save(StandInDocObject& object, const std::string& path, std::string& error,
                           const ScanWriteCancel& cancelled) {
    ScanCloud cloud;
    if (object.isScan())
        saveScanToCloud(object.scanObject().scan(), cloud);
    else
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
    for (StandInDocObject* object : active_)
        object->selectAll(all);
}

void StandInDocument::describe(StandInCommandState& state, bool inCommand,
                               bool recordingMacro) const {
    bool allEmpty = true;
    for (const auto& object : objects_)
        if (!object->isEmpty()) allEmpty = false;
    bool anySelected = false;
    bool scanLines = false;
    for (StandInDocObject* object : active_) {
        if (object->selectedCount() > 0) anySelected = true;
        if (!object->isScan() && object->points().hasScanLines()) scanLines = true;
    }
    state.setFlag("inCommand", inCommand);
    state.setFlag("sectionCurrent", false);
    state.setFlag("singleObjectActive", active_.size() == 1);
    state.setFlag("allObjectsEmpty", allEmpty);
    state.setFlag("anyObjectsSelected", anySelected);
    state.setFlag("hasPointScanLines", scanLines);
    state.setFlag("recordingMacro", recordingMacro);
    // The active objects' type when they share one ("Point" with none).
    std::string type = active_.empty() ? "Point" : active_.front()->type();
    for (StandInDocObject* object : active_)
        if (type != object->type()) type.clear();
    state.setActive(type, static_cast<int>(active_.size()));
    state.objects = objectCount();
    state.active = current();
}

void StandInDocument::beginStep() {
    doneBefore_.clear();
    redoBefore_.clear();
    for (const auto& object : objects_) {
        doneBefore_.push_back(object->history().undoCount());
        redoBefore_.push_back(object->history().redoCount());
    }
}

bool StandInDocument::endStep(bool cancelled) {
    for (size_t i = 0; i < objects_.size(); ++i) {
        StandInDocObject& object = *objects_[i];
        if (!object.isScan()) continue;
        const int before = i < doneBefore_.size() ? doneBefore_[i] : 0;
        while (cancelled && object.history().undoCount() > before)
            object.history().dropLast();
        // The points that left the scan during the command leave its arrays now.
        object.scanObject().canonicalize();
    }
    Step step;
    bool redoLost = false;
    for (size_t i = 0; i < objects_.size(); ++i) {
        const PointHistory& history = objects_[i]->history();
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
            it->first->history().undo();
    --done_;
    return true;
}

bool StandInDocument::dropLastStep() {
    if (done_ == 0 || done_ != static_cast<int>(steps_.size())) return false;
    const Step& step = steps_.back();
    for (auto it = step.rbegin(); it != step.rend(); ++it)
        for (int k = 0; k < it->second; ++k)
            it->first->history().dropLast();
    steps_.pop_back();
    --done_;
    return true;
}

bool StandInDocument::redo() {
    if (done_ == static_cast<int>(steps_.size())) return false;
    const Step& step = steps_[static_cast<size_t>(done_)];
    for (const auto& [object, items] : step)
        for (int k = 0; k < items; ++k)
            object->history().redo();
    ++done_;
    return true;
}
