#pragma once
// ScanLineSimulator_Complex0D: the line source over a host point set's scan
// lines (IScanLineSimulator_Complex0D), which is also the kernel's abstract
// source ScanHandler::Simulator. Each line is converted by a converter made
// by name for that line; with plane fitting on, a plane whose normal turns
// against the previous line's is flipped, so that the planes along the scan
// keep one orientation. Every line of a pass is held relative to one local
// origin of the input's live points (data/points/local_origin.h), taken at
// start.

#include "frame/iptr.h"
#include "grid/iscan_line_simulator_complex0d.h"
#include "grid/scan_line_simulator.h"

class IScanLineUtil;

class ScanLineSimulator_Complex0D : public ScanHandler::Simulator,
                                    public virtual IScanLineSimulator_Complex0D {
public:
    static constexpr const char kClassName[] = "ScanLineSimulator_Complex0D";

    ScanLineSimulator_Complex0D() = default;
    ~ScanLineSimulator_Complex0D() override;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool setInput(INaxUnknown* points, bool owns) override;
    void setFitPlane(bool on) override { fitPlane_ = on; }
    void setFixViewDirection(bool on) override { fixViewDirection_ = on; }
    void setComputeSpacing(bool on) override { computeSpacing_ = on; }
    bool start() override;
    bool nextLine(ScanHandler::LineBuffer* buffer) override;
    double tolerance() override;

private:
    INaxUnknown* input_ = nullptr;
    bool ownsInput_ = false;
    IPtr<IScanLineUtil> lines_;
    int current_ = 0;
    bool fitPlane_ = true;
    bool fixViewDirection_ = true;
    bool computeSpacing_ = true;
    float previousNormal_[3] = {0, 0, 0};
    double origin_[3] = {0, 0, 0};
};
