#pragma once
// PointNormalRepairer: interactive repairs of a host point object's normals
// through the algorithm "IComplex0D_NormalRepairer", made by name afresh for
// every repair and released after it.
//
// Undo: attach hands a normals snapshot (PointHistoryState, mask 8: the
// normal array and its oriented flag) to the object's history at once, so
// that one host undo takes back every repair and cancel (dropLastItem)
// restores the state at attach. Each repair also keeps a snapshot of its
// own, taken before it acts, whose saved normals the algorithm uses as its
// reference; undo exchanges it with the object's normals (the snapshot then
// serves redo) without touching the host history. At most one of the two
// snapshots is held. Cancel forgets both, so nothing can bring a cancelled
// repair back.
//
// After every repair the object's oriented flag is set to what its point set
// reports (orientTowards and orientConsistently mark the normals oriented,
// removal clears the flag, the others keep it).
//
// Registered; made by the interface name "IPointNormalRepairer".

#include "frame/iptr.h"
#include "tools/ipoint_normal_repairer.h"

class BitVector;
class IComplex0D_NormalRepairer;
class INaxPoints;
class PointHistoryState;

class PointNormalRepairer : public virtual IPointNormalRepairer {
public:
    static constexpr const char kClassName[] = "PointNormalRepairer";

    PointNormalRepairer();
    PointNormalRepairer(const PointNormalRepairer&) = delete;
    PointNormalRepairer& operator=(const PointNormalRepairer&) = delete;
    // Releases the algorithm and both snapshots; leaves the point object
    // alone.
    ~PointNormalRepairer() override;

    // Answers "PointNormalRepairer", "IPointNormalRepairer", "INaxUnknown".
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool attach(INaxUnknown* object) override;
    void recomputeNormals(bool selectedOnly) override;
    void flipNormals(bool selectedOnly) override;
    void orientTowards(bool selectedOnly, const double* direction) override;
    void orientConsistently(bool selectedOnly) override;
    void removeNormals() override;
    void undo() override;
    void redo() override;
    void commit() override {}
    void cancel() override;

    PointHistoryState* undoSnapshot() const { return undoSnapshot_.get(); }
    PointHistoryState* redoSnapshot() const { return redoSnapshot_.get(); }

private:
    // A new algorithm over the object's point set.
    void makeAlgorithm();
    // Before a repair: a new algorithm, a new undo snapshot (the redo one
    // dropped), the snapshot's normals as the algorithm's reference. False
    // when not attached or the host makes no algorithm.
    bool beginRepair();
    // After it: the oriented flag from the point set, the algorithm released.
    void endRepair();
    // The subset a repair works on.
    BitVector* subsetFor(bool selectedOnly) const;

    INaxPoints* points_ = nullptr;  // not owned
    IPtr<IComplex0D_NormalRepairer> algorithm_;
    IPtr<PointHistoryState> undoSnapshot_;
    IPtr<PointHistoryState> redoSnapshot_;
};
