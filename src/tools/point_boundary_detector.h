#pragma once
// PointBoundaryDetector: the operation class of the boundary selection
// (IPointBoundaryDetector), offering its undo and redo also as the host's
// INaxUndoable (LumLocalUndo), whose queries answer false as well. The
// states are owned copies of the selection, 1-based; a new state discards
// those that undo stepped back over. Registered; made by the interface name
// "IPointBoundaryDetector".

#include <memory>
#include <vector>

#include "frame/iptr.h"
#include "runtime/bit_vector.h"
#include "tools/ipoint_boundary_detector.h"
#include "tools/lum_local_undo.h"

class IComplex0D_BoundaryDetector;
class INaxPoints;

class PointBoundaryDetector : public virtual IPointBoundaryDetector, public LumLocalUndo {
public:
    static constexpr const char kClassName[] = "PointBoundaryDetector";

    PointBoundaryDetector();
    PointBoundaryDetector(const PointBoundaryDetector&) = delete;
    PointBoundaryDetector& operator=(const PointBoundaryDetector&) = delete;
    ~PointBoundaryDetector() override;

    // Answers "PointBoundaryDetector", "IPointBoundaryDetector", then
    // "INaxUndoable" and the other names of the local undo.
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool attach(INaxUnknown* object) override;
    bool detect(int checkCancel) override;
    bool pick(INaxUnknown* region) override;
    void restoreSelection() override;
    bool grow(int unused) override;
    bool undo() override;
    bool canUndo() override { return false; }
    bool redo() override;
    bool canRedo() override { return false; }

    int stateCount() const { return static_cast<int>(states_.size()); }
    int currentState() const { return current_; }

private:
    // Records the selection as a new state after the current one.
    void pushState();
    // After a change of the algorithm: tells the object and records it.
    bool recordChange();
    void showState();

    INaxPoints* points_ = nullptr;  // not owned
    IPtr<IComplex0D_BoundaryDetector> algorithm_;
    std::vector<std::unique_ptr<BitVector>> states_;
    int current_ = 0;
};
