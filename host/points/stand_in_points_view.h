#pragma once
// The point set (IComplex0D) that the stand-in host's point object hands to
// algorithms (INaxPoints::complexView). It keeps no arrays of its own: every
// getter asks the point object for its current positions, deleted bits
// (the points algorithms leave out), normals and scan-line records, so the
// view follows exchanges and replacements. Its normal notices set the
// object's normals-usable flag, and a normal array given to its init becomes
// the object's normals.
//
// The point object holds the view with one reference and detaches it when
// it goes away; a detached view answers null everywhere. The view answers
// "INaxProgressObject" with its own progress settings, which the point
// object refreshes from its own each time it hands the view out.

#include "frame/inax_progress_object.h"
#include "host_api/icomplex0d.h"

class INaxPoints;

class StandInPointsView : public INaxProgressObject, public virtual IComplex0D {
public:
    static constexpr const char kClassName[] = "StandInPointsView";

    explicit StandInPointsView(INaxPoints* owner) : owner_(owner) {}
    StandInPointsView(const StandInPointsView&) = delete;
    StandInPointsView& operator=(const StandInPointsView&) = delete;
    ~StandInPointsView() override = default;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    // The view follows its point object, so init cannot rebuild it over
    // other arrays: `points` and `exclusion` must be null or the object's
    // own positions and deleted bits, otherwise init is refused (false,
    // nothing changed). A normal array given here becomes the object's
    // normals, unoriented whatever `normalsUsable` says (an algorithm hands
    // over an array to fill; only its notice can call the result oriented).
    // True.
    bool init(RealPArray* points, BitVector* exclusion, RealPArray* normals,
              int normalsUsable) override;
    RealPArray* points() const override;
    RealPArray* writablePoints() override { return points(); }
    RealPArray* normals() const override;
    RealPArray* writableNormals() override { return normals(); }
    BitVector* exclusion() const override;
    BitVector* writableExclusion() override { return exclusion(); }
    INaxScanLineArray* scanLines() const override;
    INaxScanLineArray* writableScanLines() override { return scanLines(); }
    bool hasNormals() const override;
    int notifyNormalsChanged(int oriented) override;
    const RealPArray* orientation() const override;
    void releaseMemory() override;
    // The view always answers its object's scan-line records; other records
    // are not taken (nothing changes), as init refuses other arrays.
    void setScanLines(INaxScanLineArray*) override {}

    INaxPoints* owner() const { return owner_; }
    // The point object goes away.
    void detach() { owner_ = nullptr; }

private:
    INaxPoints* owner_;  // not counted: the owner holds the view
    int notices_ = 0;
};
