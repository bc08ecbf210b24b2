#pragma once
// PositionEdit: the smallest frame of a tool that only moves points. Opening
// it records the object's positions (a part snapshot of mask 2, made by
// name); each apply runs the tool's step with an amount and notifies; cancel
// puts the positions back and drops the snapshot; commit hands the snapshot
// to the object's history. Either way the algorithm is released.
//
// An edit that is still open when the record ends is cancelled: nothing is
// left changed without its undo step.

#include <functional>

#include "frame/iptr.h"
#include "tools/ipoint_history_state.h"

class INaxPoints;

class PositionEdit {
public:
    // The tool's step: runs the algorithm with the amount; false on failure.
    using Step = std::function<bool(double amount)>;

    PositionEdit() = default;
    PositionEdit(const PositionEdit&) = delete;
    PositionEdit& operator=(const PositionEdit&) = delete;
    ~PositionEdit();

    // Keeps the object, records its positions and holds the algorithm (one
    // reference). False, nothing kept, when the object is null, the edit is
    // already open or the host makes no snapshot.
    bool open(INaxPoints* points, INaxUnknown* algorithm, Step step);
    // Runs the step, then selectionChanged and pointsChanged; answers the
    // step's result. False when not open.
    bool apply(double amount);
    // The positions at open back (swap), the snapshot destroyed, notices,
    // the algorithm released.
    void cancel();
    // The snapshot to the history, finishEdit with no seed sets, notices,
    // the algorithm released.
    void commit();

    bool isOpen() const { return points_ != nullptr; }

private:
    void close();

    INaxPoints* points_ = nullptr;  // not owned
    IPtr<IPointHistoryState> state_;
    IPtr<INaxUnknown> algorithm_;
    Step step_;
};
