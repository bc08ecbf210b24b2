#pragma once
// PointHistoryMove: the undo step of an operation that moves points: the
// positions, and the normals when the object has them, of a subset of a
// host point object. The saved entries are in ascending point order, entry
// k (1-based) belonging to the k-th member of the subset. swap exchanges
// each member's position (and normal) with its saved entry, so one call
// undoes and the next redoes. No notice is sent: the tool that recorded
// the step notifies.
//
// Registered; created by the interface name "IPointHistoryMove". Type code
// 22. The step owns its subset and saved arrays.

#include <memory>

#include "host_api/ihistory_item.h"
#include "runtime/bit_vector.h"
#include "tools/ipoint_history_move.h"

class RealPArray;

class PointHistoryMove : public virtual IPointHistoryMove, public virtual IHistoryItem {
public:
    static constexpr const char kClassName[] = "PointHistoryMove";

    PointHistoryMove() = default;
    PointHistoryMove(const PointHistoryMove&) = delete;
    PointHistoryMove& operator=(const PointHistoryMove&) = delete;
    ~PointHistoryMove() override;

    // Answers "PointHistoryMove", "IPointHistoryMove", "IHistoryItem",
    // "INaxUnknown".
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    // ---- IPointHistoryMove ------------------------------------------------------
    // Members of a given subset beyond the object's points are not kept.
    // The positions are saved in an empty array of the positions' own class
    // (room for count + 1), the normals in one of the normals' own class
    // (a float array when that class makes none).
    bool init(INaxPoints* points, const BitVector* subset) override;

    // ---- IHistoryItem -------------------------------------------------------------
    bool accepts(INaxUnknown*) override { return true; }
    // The argument is not used. True; false only for a step never bound.
    bool swap(bool redo) override;
    void reserved1() override {}
    void reserved2() override {}
    bool isValid() override { return true; }
    int typeCode() override { return kPointHistoryMove; }

    const BitVector* subset() const { return subset_.get(); }
    RealPArray* savedPositions() const { return positions_; }
    RealPArray* savedNormals() const { return normals_; }

private:
    INaxPoints* points_ = nullptr;  // not owned
    std::unique_ptr<BitVector> subset_;
    RealPArray* positions_ = nullptr;  // one reference each
    RealPArray* normals_ = nullptr;
};
