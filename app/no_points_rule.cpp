#include "app/no_points_rule.h"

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
    {"GenGridEnvelCmd", "to mesh"},
    {"GenMeshScanLinesCmd", "to mesh"},
    {"GenCombinePointGridsCmd", "to merge into a new object"},
    {"GenMergePointGridsCmd", "to combine into a new object"},
    {"GenMergePointsCmd", "to combine into a new object"},
    {"GenMergePointsDebugCmd", "to merge into a new object"},
    {"GenOrderPointsCmd", "to order into scans"},
    {"GenAddPtCmd", "to pick a new point on"},
};

}  // namespace

std::string pointsNeededTo(const std::string& className) {
    for (const MadeOfPoints& made : kMadeOfPoints)
        if (className == made.className) return made.purpose;
    return "";
}
