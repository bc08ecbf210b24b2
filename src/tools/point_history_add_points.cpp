/*
 * Appends points to a host object while recording what is needed to take them off and put them
 * back. Tools call addPoint and removeLast while they work; swap later replays the whole list in
 * either direction. The records pair with the object's points purely by their place at the end, so
 * undo and redo rely on the recorded points being the last ones whenever the step is undone.
 */
#include "tools/point_history_add_points.h"

#include "data/points/real_p_array.h"
#include "frame/query_context.h"
#include "geometry/nax_vector.h"
#include "host_api/inax_point_groups.h"
#include "host_api/inax_points.h"
#include "tools/held_part.h"

namespace {

constexpr size_t kFirstCapacity = 33;

}  // namespace

PointHistoryAddPoints::PointHistoryAddPoints(INaxPoints* points) : points_(points) {
    added_.reserve(kFirstCapacity);
    // The clone is taken before any point is added, so it describes the groups as they were at the
    // start, which is what the first undo gives back.
    if (INaxPointGroups* groups = points->pointGroups()) groups_ = holdNew(groups->clone());
    points->groupsChanged();
}

PointHistoryAddPoints::~PointHistoryAddPoints() {
    releaseHeld(groups_);
}

bool PointHistoryAddPoints::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<IHistoryItem*>(this),
                              IHistoryItem::kInterfaceName);
}

int PointHistoryAddPoints::addPoint(const NaxVector& position, const NaxVector& normal,
                                    const Colour& colour) {
    const int index = points_->addPoint(position, normal, 1);
    RealPArray* positions = points_->positions();
    AddedPointRecord record;
    record.pointId = points_->pointId(index);
    // Read back from the array and not copied from the argument, so the record holds the value
    // after any rounding the array applied.
    positions->getDoubles(index, record.position);
    record.normal[0] = normal.x;
    record.normal[1] = normal.y;
    record.normal[2] = normal.z;
    added_.push_back(record);
    if (positions->hasColors()) {
        positions->setColorFloats(index, colour.data());
        if (!colors_) colors_ = std::make_unique<std::map<int, Colour>>();
        (*colors_)[index] = colour;
    }
    return index;
}

int PointHistoryAddPoints::addPoint(const NaxVector& position, const NaxVector& normal) {
    return addPoint(position, normal, Colour{1.0f, 1.0f, 1.0f, 1.0f});
}

// Stops when the records run out, so points that were there before the step stay: with 3 records,
// n = 5 removes 3 points. A zero or negative n removes none.
void PointHistoryAddPoints::removeLast(int n) {
    for (int k = 0; k < n && !added_.empty(); ++k) {
        points_->removeLastPoint();
        added_.pop_back();
    }
}

int PointHistoryAddPoints::append(const AddedPointRecord& record) {
    const NaxVector position(record.position[0], record.position[1], record.position[2]);
    const NaxVector normal(record.normal[0], record.normal[1], record.normal[2]);
    // Every per-point part grows with the point (normal, colour, scan-line
    // record, extra value), so the parts keep one entry per point.
    const int index = points_->addPoint(position, normal, 1);
    RealPArray* positions = points_->positions();
    if (colors_ && positions->hasColors()) {
        // Looking up by index works because a redo starts from the same point count as the first
        // run: a point first added at index 101 is appended at 101 again after an undo. A point
        // recorded without a colour has no entry and keeps what addPoint gave it.
        auto saved = colors_->find(index);
        if (saved != colors_->end()) positions->setColorFloats(index, saved->second.data());
    }
    return index;
}

bool PointHistoryAddPoints::swap(bool redo) {
    if (redo) {
        for (const AddedPointRecord& record : added_)
            append(record);
        points_->pointsChanged();
        points_->selectionChanged();
        // The groups go back after the points exist again, since the saved groups name the
        // appended points as members.
        points_->exchangePointGroups(groups_);
    } else {
        // The groups are taken before the points go: removing a point takes
        // it out of every group, and the redo must give back the groups as
        // they were, the added points' memberships included.
        points_->exchangePointGroups(groups_);
        // Only the object's points are removed. The records stay in added_, because the redo
        // appends from them.
        for (size_t k = 0; k < added_.size(); ++k)
            points_->removeLastPoint();
        points_->pointsChanged();
        points_->selectionChanged();
    }
    points_->groupsRestored();
    return true;
}
