#pragma once
// PointHistoryAddPoints: the undo step of a tool that appends points to a
// host point object. The tool adds its points through the step, which
// records each one (identifier, position as stored, normal, and colour when
// the object has colours); swap with false removes as many points from the
// end as were recorded, swap with true appends them again. Both exchange
// the point groups (saved when the step was made) with the object's, the
// undo before it removes the points (so the groups it takes still hold the
// added points' memberships for the redo), and tell the object
// pointsChanged, selectionChanged and groupsRestored. The other per-point
// bit vectors are not part of the step: an added point comes back
// unselected.
//
// Made directly by the tools (not registered). Type code 21. The step owns
// its records, colours and saved groups; the point object is not owned.

#include <array>
#include <map>
#include <memory>
#include <vector>

#include "host_api/ihistory_item.h"

class INaxPointGroups;
class INaxPoints;
class NaxVector;

// One appended point as the step recorded it: the position as stored and
// the normal as given, both as doubles, so that a redo on double positions
// (or normals) gives back the bits the tool made, not their float rounding.
struct AddedPointRecord {
    int pointId = 0;
    double position[3] = {0.0, 0.0, 0.0};
    double normal[3] = {0.0, 0.0, 0.0};
};

class PointHistoryAddPoints : public virtual IHistoryItem {
public:
    static constexpr const char kClassName[] = "PointHistoryAddPoints";
    using Colour = std::array<float, 4>;  // red, green, blue, alpha

    // Binds the step to `points` (not null), saves a clone of its point
    // groups when it has them, then tells it groupsChanged.
    explicit PointHistoryAddPoints(INaxPoints* points);
    PointHistoryAddPoints(const PointHistoryAddPoints&) = delete;
    PointHistoryAddPoints& operator=(const PointHistoryAddPoints&) = delete;
    ~PointHistoryAddPoints() override;

    // Answers "PointHistoryAddPoints", "IHistoryItem", "INaxUnknown".
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    // ---- IHistoryItem ------------------------------------------------------------
    bool accepts(INaxUnknown*) override { return true; }
    // redo false: exchanges the groups, then removes the recorded number of
    // points from the end. redo true: appends the recorded points again
    // (every per-point part grows, as with INaxPoints::addPoint), with
    // their recorded colours when the object has colours, then exchanges
    // the groups. Notices as above. True.
    bool swap(bool redo) override;
    void reserved1() override {}
    void reserved2() override {}
    bool isValid() override { return true; }
    int typeCode() override { return kPointHistoryAddPoints; }

    // Appends a point to the object (every per-point part grows) and
    // records it; when the positions have colours the new point gets
    // `colour` and the step keeps it. Answers the new point's index. The
    // form without colour uses opaque white.
    int addPoint(const NaxVector& position, const NaxVector& normal, const Colour& colour);
    int addPoint(const NaxVector& position, const NaxVector& normal);
    // Removes the last point of the object and the last record, n times
    // (fewer when the records run out first).
    void removeLast(int n);

    int count() const { return static_cast<int>(added_.size()); }
    const AddedPointRecord& record(int i) const { return added_[static_cast<size_t>(i)]; }

private:
    // Appends one recorded point to the object; answers its index.
    int append(const AddedPointRecord& record);

    INaxPoints* points_;  // not owned
    std::vector<AddedPointRecord> added_;
    std::unique_ptr<std::map<int, Colour>> colors_;  // by point index; made on first need
    INaxPointGroups* groups_ = nullptr;              // one reference
};
