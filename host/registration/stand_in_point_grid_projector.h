#pragma once
// The stand-in host's point-grid projector ("IPointGridProjector"), the scan
// reference it hands out as scanObject ("IPointGridScanRef") and its fixed
// item ("IAlignerProjector"); see their headers for the answers.
//
// setup samples the scan's valid points on every step-th row and column
// (scan_samples.h); the samples, their normals and the step stay as they
// were at setup.

#include "data/points/nax_vector_array.h"
#include "frame/iptr.h"
#include "host_api/ialigner_projector.h"
#include "host_api/ipoint_grid_projector.h"
#include "host_api/ipoint_grid_scan_ref.h"

class IScan;

class StandInPointGridScanRef : public virtual IPointGridScanRef {
public:
    static constexpr const char kClassName[] = "StandInPointGridScanRef";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    INaxUnknown* scanData() override { return data_.get(); }
    int samplingStep(double length) override;

    void bind(INaxUnknown* data, double spacing) {
        data_ = IPtr<INaxUnknown>(data);
        spacing_ = spacing;
    }

private:
    IPtr<INaxUnknown> data_;
    double spacing_ = 0.0;
};

class StandInAlignerProjector : public virtual IAlignerProjector {
public:
    static constexpr const char kClassName[] = "StandInAlignerProjector";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    IRealPArray* positions() override { return positions_.get(); }
    IRealPArray* normals() override { return normals_.get(); }

    IPtr<NaxVectorArray> positions_{new NaxVectorArray(16)};
    IPtr<NaxVectorArray> normals_{new NaxVectorArray(16)};
};

class StandInPointGridProjector : public virtual IPointGridProjector {
public:
    static constexpr const char kClassName[] = "StandInPointGridProjector";
    // setup's step -1 keeps about this many valid points.
    static constexpr int kAutoSamples = 20000;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool setup(INaxScan* scan, int step, int flags, double tolerance) override;
    double directionScore(const NaxVector& direction) override;
    IPointGridScanRef* scanObject() override { return bound_ ? scanRef_.get() : nullptr; }
    double samplingLength() override { return bound_ ? spacing_ * step_ : 0.0; }
    IAlignerProjector* alignerProjector() override { return bound_ ? fixed_.get() : nullptr; }

    int step() const { return step_; }
    double tolerance() const { return tolerance_; }

private:
    bool bound_ = false;
    int step_ = 1;
    double spacing_ = 0.0;
    double tolerance_ = 0.0;
    NaxVector view_;  // the central viewing direction (unit)
    IPtr<StandInPointGridScanRef> scanRef_{new StandInPointGridScanRef};
    IPtr<StandInAlignerProjector> fixed_{new StandInAlignerProjector};
};
