#pragma once
// EnvelRotAxisTransDirFitter: the IPointRotAxisTransDirFitter of the module.
// attach estimates a normal at every selected point of the object (the host
// fitter over a neighbourhood of about 30 points); fit hands the normal
// lines to the line-geometry solver (solveRotAxisTransDir) and maps its
// answer to a point, a direction, a value and a result code. Each fit draws
// the solver's first three helical records as segments, whatever it found:
// the records start as zero, so a failed solve adds three segments of zero
// length at the origin.
//
// The lists and the normals are owned; the object's positions and selection
// are the host's and must outlive the fitter.

#include <memory>

#include "geometry/box3.h"
#include "tools/ipoint_rot_axis_trans_dir_fitter.h"

class BitVector;
class NaxVectorArray;
class RealPArray;

class EnvelRotAxisTransDirFitter : public virtual IPointRotAxisTransDirFitter {
public:
    static constexpr const char kClassName[] = "EnvelRotAxisTransDirFitter";

    EnvelRotAxisTransDirFitter();
    EnvelRotAxisTransDirFitter(const EnvelRotAxisTransDirFitter&) = delete;
    EnvelRotAxisTransDirFitter& operator=(const EnvelRotAxisTransDirFitter&) = delete;
    ~EnvelRotAxisTransDirFitter() override;

    // Answers "EnvelRotAxisTransDirFitter", "INaxUnknown",
    // "IPointRotAxisTransDirFitter".
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool attach(INaxUnknown* object) override;
    int fit(double* point, double* direction, double* value, int* code, double tolerance) override;
    IterStack<Segment>* segments() override { return segments_.get(); }
    IterStack<Triple>* points() override { return points_.get(); }
    IterStack<Triple>* segmentColors() override { return segmentColors_.get(); }
    IterStack<Triple>* pointColors() override { return pointColors_.get(); }
    bool addSegment(const double* start, const double* end, const double* color) override;
    bool addPoint(const double* point, const double* color) override;
    int clearSegments() override;
    int clearPoints() override;
    bool addLine(const double* point, const double* direction, const double* centre,
                 const double* color) override;

    const Box3& bounds() const { return bounds_; }
    const NaxVectorArray* normals() const { return normals_.get(); }

private:
    RealPArray* positions_ = nullptr;
    std::unique_ptr<NaxVectorArray> normals_;
    BitVector* selection_ = nullptr;
    Box3 bounds_;
    double defaultColor_[3] = {0.0, 0.0, 0.0};
    std::unique_ptr<IterStack<Segment>> segments_;
    std::unique_ptr<IterStack<Triple>> points_;
    std::unique_ptr<IterStack<Triple>> segmentColors_;
    std::unique_ptr<IterStack<Triple>> pointColors_;
};
