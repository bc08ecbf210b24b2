#include "app/no_points_rule.h"

#include <algorithm>
#include <iterator>

#include "app/unchanged_reason.h"

const char kHoldNoPoints[] = "the active objects hold no points";

namespace {

// The commands that make something of the points, by class (both forms of
// a command share it).
struct MadeOfPoints {
    const char* className;
    const char* purpose;
};

constexpr MadeOfPoints kMadeOfPoints[] = {
    {"GenFitToPlaneCmd", "to fit a plane to"},
    {"GenFitToCylinderCmd", "to fit a cylinder to"},
    {"GenCombinePointGridsCmd", "to merge into a new object"},
    {"GenMergePointGridsCmd", "to combine into a new object"},
    {"GenMergePointsCmd", "to combine into a new object"},
    {"GenMergePointsDebugCmd", "to merge into a new object"},
    {"GenOrderPointsCmd", "to order into scans"},
    {"GenAddPtCmd", "to pick a new point on"},
};

// The commands that do something with objects without points.
constexpr const char* kRunWithoutPoints[] = {
    // A file for every object: a QPX file of no point records, an AC file
    // whose header counts no point; CWK's own test refuses empty objects.
    "GenWriteQPXCmd",
    "GenWriteACCmd",
    "GenWriteCWKCmd",
    // The file of a thinned scan is read again; other objects keep what
    // they hold.
    "GenReloadScansCmd",
    // What the object's record and normals say, whatever it holds.
    "GenScanInfoCmd",
    "GenPointNormalInfoCmd",
    // The scan's sphere with the points it maps (none).
    "GenDebugSphericalScanCmd",
    // A mesh of what there is: none, which the line says; grid_envel's own
    // test refuses empty objects.
    "GenGridEnvelCmd",
    "GenMeshScanLinesCmd",
    // The normals an object carries, whatever points it holds: removed,
    // flipped, oriented or computed as on objects with points (the tests
    // of those that ask for normals or oriented normals decide).
    "GenShadePointsCmd",
    "GenUnshadePointsCmd",
    "GenFlipPointNormalsCmd",
    "GenRemoveOrientedPointNormalsCmd",
    "GenRemoveUnorientedPointNormalsCmd",
    "GenOrientNormalsCmd",
    // The report of what was measured: nothing, all its figures 0.
    "GenComputeDistanceCmd",
};

}  // namespace

std::string pointsNeededTo(const std::string& className) {
    for (const MadeOfPoints& made : kMadeOfPoints)
        if (className == made.className) return made.purpose;
    return "";
}

bool runsWithoutPoints(const std::string& className,
                       const std::vector<StandInDocObject*>& objects) {
    // Reload Scans reads again what a file holds: with no point in any
    // object's file (a file of no point) it has nothing to read.
    if (className == "GenReloadScansCmd")
        return std::any_of(objects.begin(), objects.end(), [](StandInDocObject* object) {
            return reloadablePointCount(*object) > 0;
        });
    return std::any_of(std::begin(kRunWithoutPoints), std::end(kRunWithoutPoints),
                       [&](const char* name) { return className == name; });
}
