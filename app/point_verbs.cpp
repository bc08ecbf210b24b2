#include "app/point_verbs.h"

#include <cfloat>
#include <chrono>
#include <iomanip>
#include <memory>
#include <sstream>
#include <vector>

#include "app/no_points_rule.h"
#include "app/step_report.h"
#include "app/terminal_progress.h"
#include "data/points/typed_p_arrays.h"
#include "frame/query_context.h"
#include "host/document/stand_in_doc_object.h"
#include "host/document/stand_in_document.h"
#include "host/points/stand_in_disk_obj.h"
#include "host/points/stand_in_points.h"
#include "host_api/ihistory_item.h"
#include "modifiers/host_object.h"
#include "runtime/bit_vector.h"
#include "tools/ipoint_crease_calculator.h"
#include "tools/ipoint_history_state.h"
#include "tools/ipoint_noise_calculator.h"
#include "tools/ipoint_smoother.h"

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr int kSamples = 10000;
// The fewest points a chunk of the disk path must hold for a pass of a type
// to fit any point: a plane (type 0) takes a point and more than four
// neighbours, a quadric (types 1 and 2, and every pass of level=auto) one
// point more.
unsigned leastChunkPoints(const ScriptStep& step) {
    return step.smoothLevel >= 0 && step.smoothType == 0 ? 6u : 7u;
}

std::string levelText(int level) {
    return level < 0 ? "auto" : std::to_string(level);
}

// The bytes a point takes in a chunk of the disk path: its record (32
// bytes, 44 with normals) twice, as the smoother reckons its budget.
unsigned chunkBytesPerPoint(bool withNormals) {
    return 2u * (withNormals ? 44u : 32u);
}

// Whether the disk path's budget gives the object chunks a pass can work
// on; else why not. A pass fits each point of a chunk to its neighbours in
// the chunk: chunks of fewer points than a fit takes smooth nothing.
bool budgetFits(StandInPoints& points, const ScriptStep& step, std::string& reason) {
    const RealPArray* own = points.normals();
    const unsigned perPoint = chunkBytesPerPoint(own && own->size() >= points.positions()->size());
    const unsigned chunkPoints = step.smoothMemory / perPoint;
    const unsigned least = leastChunkPoints(step);
    if (chunkPoints >= least || chunkPoints >= static_cast<unsigned>(points.liveCount()))
        return true;
    reason = "memory=" + std::to_string(step.smoothMemory) +
             " is too small for a pass: its chunks hold " + std::to_string(chunkPoints) +
             (chunkPoints == 1 ? " point" : " points") + " and a fit takes " +
             std::to_string(least) + " (memory=" + std::to_string(least * perPoint) + " or more)";
    return false;
}

// The live points of an object through a temporary disk object smoothed
// with the budget, written back as one undo item. False with a reason;
// false without one when the user cancelled (nothing changed).
bool smoothThroughDisk(StandInPoints& points, const ScriptStep& step, std::string& reason) {
    RealPArray* positions = points.positions();
    const BitVector* deleted = points.deletedBits();
    std::vector<int> live;
    DoublePArray chunk;
    for (int i = 1; i <= positions->size(); ++i) {
        if (deleted && deleted->isSet(i)) continue;
        live.push_back(i);
        double p[3];
        positions->getDoubles(i, p);
        chunk.appendDoubles(p);
    }
    std::unique_ptr<FloatPArray> normals;
    if (RealPArray* own = points.normals(); own && own->size() >= positions->size()) {
        normals = std::make_unique<FloatPArray>();
        for (int i : live) {
            float n[3];
            own->getFloats(i, n);
            normals->appendFloats(n);
        }
    }
    // A Ctrl+C is answered between the stages, each a pass over every point:
    // false without a reason, nothing changed.
    if (TerminalProgress::interruptRequested()) return false;
    std::unique_ptr<StandInDiskObj> disk(StandInDiskObj::create(&chunk, normals.get()));
    if (TerminalProgress::interruptRequested()) return false;
    if (!disk) {
        reason = "cannot write the temporary disk object";
        return false;
    }
    IPtr<IPointSmoother> tool = newHostObject<IPointSmoother>();
    if (!tool) {
        reason = "the module has no point smoother";
        return false;
    }
    tool->smoothDiskObject(disk.get(), step.smoothType, step.smoothLevel, step.smoothMemory);
    // A cancelled run leaves chunks half done: nothing comes back.
    if (TerminalProgress::interruptRequested()) return false;
    FloatPArray back;
    if (disk->failed() || !disk->loadAll(&back, nullptr) ||
        back.size() != static_cast<int>(live.size())) {
        reason =
            "the temporary disk object failed (" + disk->directory() + "); nothing was changed";
        return false;
    }
    if (TerminalProgress::interruptRequested()) return false;
    IPtr<IPointHistoryState> state = newHostObject<IPointHistoryState>();
    QueryCast<IHistoryItem> item(state.get());
    if (!state || !item || !state->init(&points, IPointHistoryState::kPositions)) {
        reason = "cannot record the undo step";
        return false;
    }
    // The disk object holds floats relative to its origin: a point the
    // smoother left where it was keeps its own position, a moved one gets
    // the origin back in double.
    const double* origin = disk->origin();
    for (size_t k = 0; k < live.size(); ++k) {
        float p[3];
        double was[3];
        back.getFloats(static_cast<int>(k) + 1, p);
        chunk.getDoubles(static_cast<int>(k) + 1, was);
        bool moved = false;
        for (int a = 0; a < 3; ++a)
            moved = moved || p[a] != static_cast<float>(was[a] - origin[a]);
        if (!moved) continue;
        const double at[3] = {origin[0] + p[0], origin[1] + p[1], origin[2] + p[2]};
        positions->setDoubles(live[k], at);
    }
    points.addHistoryItem(item.get());
    points.pointsChanged();
    return true;
}

// Whether every object is a point object, and with `withPoints` holds
// points to work on: false with "VERB: NAME is a mesh, not a point object;
// OUTCOME" (an ordered scan, a mesh) or "VERB: NAME has no points; OUTCOME"
// for the first that is not.
bool checkPointObjects(const std::vector<StandInDocObject*>& objects, const std::string& verb,
                       const std::string& outcome, bool withPoints, std::string& reason) {
    for (StandInDocObject* object : objects) {
        if (!object->isPointObject())
            reason = verb + ": " + object->name() + " is " + objectKindText(*object) +
                     ", not a point object; " + outcome;
        else if (withPoints && object->points().liveCount() == 0)
            reason = verb + ": " + object->name() + " has no points; " + outcome;
        else
            continue;
        return false;
    }
    return true;
}

// The points a fixed-level run works on and those of them it found no fit
// for (too few neighbours, or a fit that failed), counted on the object as
// it is by running the same pass once more on a tool of its own, which is
// then cancelled: the object stays exactly as it was. False when the user
// cancelled.
struct FitCounts {
    long long working = 0;
    long long unfitted = 0;
};

bool countUnfitted(StandInPoints& cloud, const ScriptStep& step, FitCounts& counts) {
    IPtr<IPointSmoother> tool = newHostObject<IPointSmoother>();
    if (!tool || !tool->attach(&cloud)) return true;
    tool->smooth(step.smoothType, step.smoothLevel, DBL_MAX, true, 0, 96, 0);
    if (!TerminalProgress::interruptRequested()) {
        counts.working += tool->workingSelection()->getNumSet();
        // The points without a fit, into a selection emptied for them (the
        // cancel below gives the object its own back).
        cloud.selectedBits()->clearAll();
        tool->selectMoved(DBL_MAX, true, false);
        counts.unfitted += cloud.selectedBits()->getNumSet();
    }
    tool->cancel();
    return !TerminalProgress::interruptRequested();
}

// Why a run moved no point: at a fixed level in memory, what the fits found
// (none, some, every point without a fit); otherwise what holds of every
// point that did not move (the disk path at level=auto decides its passes
// on its first chunk, which may have been measured as smooth already).
std::string unmovedText(const FitCounts& counts, const ScriptStep& step, bool diagnosed) {
    if (step.smoothLevel < 0 && step.smoothMemory)
        return "level=auto measured the first chunk as smooth already, or the passes it chose "
               "fitted each point where it lies";
    if (step.smoothLevel < 0)
        return "the passes level=auto chose found no fit for each point or fitted it where it "
               "lies";
    if (!diagnosed)
        return "each point got no fit in its chunk or lies on its fitted surface already";
    if (counts.unfitted == 0) return "each lies on its fitted surface already";
    const std::string pass =
        "level=" + levelText(step.smoothLevel) + " type=" + std::to_string(step.smoothType);
    if (counts.unfitted < counts.working)
        return pointsText(counts.unfitted) + " got no fit at " + pass + " and the other " +
               pointsText(counts.working - counts.unfitted) +
               " lie on their fitted surfaces already";
    return pass + " found no fit for any of the " + pointsText(counts.working) +
           (step.smoothType == 1
                ? " (type 1 leaves out of a fit every neighbour whose own neighbourhood's "
                  "normals turn as at a crease)"
                : " (too few neighbours in reach, or neighbours that determine no surface)");
}

// Every coordinate of the object's positions, in order.
std::vector<double> coordinatesOf(StandInPoints& points) {
    RealPArray* positions = points.positions();
    std::vector<double> all(3 * static_cast<size_t>(positions->size()));
    for (int i = 1; i <= positions->size(); ++i)
        positions->getDoubles(i, &all[3 * static_cast<size_t>(i - 1)]);
    return all;
}

}  // namespace

bool runSmooth(StandInDocument& document, TerminalProgress& progress, const ScriptStep& step,
               std::ostream& out, std::string& reason, bool* interrupted) {
    const std::vector<StandInDocObject*> active = document.active();
    if (active.empty()) {
        reason = "smooth: no active object (open a scan file first)";
        return false;
    }
    // The smoother works on point objects only: every object is checked
    // before any is changed. Those without points have nothing to smooth.
    if (!checkPointObjects(active, "smooth", "nothing was changed", false, reason)) return false;
    std::vector<StandInDocObject*> objects;
    for (StandInDocObject* object : active)
        if (object->liveCount() > 0) objects.push_back(object);
    const std::string line =
        "smooth level=" + levelText(step.smoothLevel) + " type=" + std::to_string(step.smoothType) +
        (step.smoothMemory ? " memory=" + std::to_string(step.smoothMemory) : "");
    if (objects.empty()) {
        out << line << ": " << pointsText(0)
            << ", 0 passes in 0.00 s; nothing changed: " << kHoldNoPoints << "\n";
        return true;
    }
    IPtr<IPointSmoother> tool = newHostObject<IPointSmoother>();
    if (!tool) {
        reason = "smooth: the module has no point smoother";
        return false;
    }
    for (StandInDocObject* object : objects) {
        if (step.smoothMemory && !budgetFits(object->points(), step, reason)) {
            reason = line + ": " + reason + "; nothing was changed";
            return false;
        }
    }
    const int stepsBefore = document.undoSteps();
    progress.beginCommand("Smooth");
    // The stage line a user sees while the points are smoothed.
    progress.beginBusy("Smoothing points...", true);
    document.beginStep();
    const auto started = std::chrono::steady_clock::now();
    int points = 0;
    int passes = 0;
    bool ok = true;
    // Whether any point moved: a run that moves none changed nothing.
    bool moved = false;
    for (StandInDocObject* object : objects) {
        StandInPoints& cloud = object->points();
        const std::vector<double> before = coordinatesOf(cloud);
        const int itemsBefore = cloud.history().undoCount();
        const int selected = cloud.selectedBits()->getNumSet();
        points += selected > 0 ? selected : cloud.liveCount();
        if (step.smoothMemory) {
            ok = smoothThroughDisk(cloud, step, reason);
            if (!ok && !reason.empty()) reason = "smooth " + object->name() + ": " + reason;
        } else {
            tool->smoothObject(&cloud, step.smoothType, step.smoothLevel, true, 0, 96, 0);
        }
        passes += cloud.history().undoCount() - itemsBefore;
        if (!ok || TerminalProgress::interruptRequested()) break;
        moved = moved || coordinatesOf(cloud) != before;
    }
    document.endStep();
    progress.endBusy();
    progress.endCommand();
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (TerminalProgress::interruptRequested() || !ok || !moved) {
        // The whole verb is taken back: every pass of every object (a run
        // that moved no point leaves no undo step either).
        if (document.undoSteps() > stepsBefore) document.dropLastStep();
        if (!ok && !reason.empty()) return false;
        if (TerminalProgress::interruptRequested()) {
            *interrupted = true;
            reason = line + ": cancelled; the objects are as they were";
            return false;
        }
    }
    // A fixed level in memory that moved no point: what its fits found.
    FitCounts fits;
    const bool diagnosed = !moved && step.smoothLevel >= 0 && !step.smoothMemory;
    if (diagnosed) {
        progress.beginCommand("Smooth");
        progress.beginBusy("Smoothing points...", true);
        bool answered = true;
        for (StandInDocObject* object : objects)
            if (answered) answered = countUnfitted(object->points(), step, fits);
        progress.endBusy();
        progress.endCommand();
        if (!answered) {
            *interrupted = true;
            reason = line + ": cancelled; the objects are as they were";
            return false;
        }
    }
    std::ostringstream seconds;
    seconds << std::fixed << std::setprecision(took < 10.0 ? 2 : 1) << took << " s";
    out << line << ": " << pointsText(points) << ", " << passes
        << (passes == 1 ? " pass" : " passes") << " in " << seconds.str();
    if (!moved) {
        // Nothing to do. The step succeeds, so that a script goes on with the
        // objects as they are.
        const std::string names = objectNamesText(objects);
        out << "; nothing changed: "
            << (passes == 0 && step.smoothLevel < 0
                    ? "level=auto measured the points of " + names +
                          " as smooth already (give level=1 to 4 to smooth them anyway)"
                    : "no point of " + names + " moved: " + unmovedText(fits, step, diagnosed));
    }
    out << "\n";
    return true;
}

bool runMeasure(StandInDocument& document, std::ostream& out, std::string& reason) {
    const std::vector<StandInDocObject*> objects = document.active();
    if (objects.empty()) {
        reason = "measure: no active object (open a scan file first)";
        return false;
    }
    // The calculators measure point objects only; nothing is printed for any
    // object unless every one can be measured.
    if (!checkPointObjects(objects, "measure", "nothing was measured", true, reason)) return false;
    for (StandInDocObject* object : objects) {
        IPtr<IPointNoiseCalculator> noise = newHostObject<IPointNoiseCalculator>();
        IPtr<IPointCreaseCalculator> crease = newHostObject<IPointCreaseCalculator>();
        if (!noise || !crease) {
            reason = "measure: the module has no noise or crease calculator";
            return false;
        }
        noise->attach(&object->points());
        crease->attach(&object->points());
        out << object->name() << ": noise " << noise->noiseLevel(kSamples) << ", crease angle "
            << crease->creaseAngle(kSamples, nullptr) * kDegreesPerRadian << " degrees\n";
    }
    return true;
}
