#pragma once
// PointOffsetter: offsets a host point object's points along their smoothed
// normals (IPointOffsetter), previewing each new distance from the
// positions at attach, with one undo snapshot that finish records and
// cancel restores.
//
// The offset points: the points 1..n that are not deleted, narrowed to the
// selection when it has members. At attach the boundary detector marks the
// border points among the live points (over a point-set view of the object,
// cloud mode); they take no part in the smoothing of the directions. The
// offsetter ("IComplex0D_Offsetter", made by name) works on the object's own
// point set with the object's selection and takes the snapshot's saved
// positions (the positions at attach) as its source.
//
// The snapshot (bit vectors and positions) is made at attach and kept until
// finish hands it to the object's history or cancel swaps it back; either
// way the algorithm goes (its arrays are no longer the object's then), and
// the tool does nothing more until it is destroyed.
//
// Registered; made by the interface name "IPointOffsetter".

#include "frame/iptr.h"
#include "runtime/bit_vector.h"
#include "tools/ipoint_offsetter.h"

class IComplex0D_Offsetter;
class INaxPoints;
class PointHistoryState;

class PointOffsetter : public virtual IPointOffsetter {
public:
    static constexpr const char kClassName[] = "PointOffsetter";
    // Normals shorter than this give no centre point.
    static constexpr double kShortestNormal = 0.5;

    PointOffsetter() = default;
    PointOffsetter(const PointOffsetter&) = delete;
    PointOffsetter& operator=(const PointOffsetter&) = delete;
    // Releases the algorithm and a snapshot not handed over; leaves the
    // point object alone.
    ~PointOffsetter() override;

    // Answers "PointOffsetter", "IPointOffsetter", "INaxUnknown".
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool attach(INaxUnknown* object) override;
    bool pickCentre(double* position, double* normal) override;
    // The object's progress settings are copied into the algorithm first.
    void setOffset(double distance) override;
    void flipOffset() override;
    void excludeUnresolved(bool keep) override;
    int unresolvedCount() override;
    // Also tells the object update.
    void finish() override;
    void cancel() override;

    IComplex0D_Offsetter* algorithm() const { return algorithm_.get(); }
    // The snapshot while the tool holds it.
    PointHistoryState* snapshot() const { return history_.get(); }
    // The points the boundary detector marked at attach.
    const BitVector& boundary() const { return boundary_; }

    // The offset points of an object: 1..n less the deleted ones, narrowed
    // to the selection when it has members.
    static BitVector offsetSelection(INaxPoints& points);

private:
    INaxPoints* points_ = nullptr;  // not owned
    IPtr<PointHistoryState> history_;
    IPtr<IComplex0D_Offsetter> algorithm_;
    BitVector boundary_{10};
};
