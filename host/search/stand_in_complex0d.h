#pragma once
// The stand-in host's point set (IComplex0D): pointers to the caller's point
// array, normal array, exclusion set and scan-line data, never copies. Made
// anew on every look-up of "IComplex0D" (count 0, owned by the caller). It
// answers "INaxProgressObject" too, so an algorithm given the set takes its
// progress settings; tests attach a progress sink that way.

#include <memory>

#include "frame/inax_progress_object.h"
#include "host_api/icomplex0d.h"

class StandInComplex0D : public INaxProgressObject, public virtual IComplex0D {
public:
    static constexpr const char kClassName[] = "StandInComplex0D";

    StandInComplex0D();
    StandInComplex0D(const StandInComplex0D&) = delete;
    StandInComplex0D& operator=(const StandInComplex0D&) = delete;
    ~StandInComplex0D() override;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    // IComplex0D
    bool init(RealPArray* points, BitVector* exclusion, RealPArray* normals,
              int normalsUsable) override;
    RealPArray* points() const override { return points_; }
    RealPArray* writablePoints() override { return points_; }
    RealPArray* normals() const override { return normals_; }
    RealPArray* writableNormals() override { return normals_; }
    BitVector* exclusion() const override { return exclusion_; }
    BitVector* writableExclusion() override { return exclusion_; }
    INaxScanLineArray* scanLines() const override { return scanLines_; }
    INaxScanLineArray* writableScanLines() override { return scanLines_; }
    bool hasNormals() const override;
    int notifyNormalsChanged(int oriented) override;
    const RealPArray* orientation() const override;
    void releaseMemory() override;
    void setScanLines(INaxScanLineArray* lines) override { scanLines_ = lines; }

    bool normalsOriented() const { return oriented_; }

    // A new set with its IComplex0D interface in *iface (for the host's table).
    static INaxUnknown* create(void** iface);

private:
    RealPArray* points_ = nullptr;
    RealPArray* normals_ = nullptr;
    BitVector* exclusion_ = nullptr;
    std::unique_ptr<BitVector> ownExclusion_;  // when init was given none
    INaxScanLineArray* scanLines_ = nullptr;
    bool oriented_ = false;
    int notices_ = 0;
};
