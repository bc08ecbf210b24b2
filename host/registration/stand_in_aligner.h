#pragma once
// The stand-in host's registration step (IAligner) and its two inputs
// (IAligner_Input_Points, IAligner_Input_Scan); see their headers for what
// the answers mean and host/registration/icp_cloud.h for the pairing and
// the solve. The inputs take their clouds from a cache the host keeps
// (IcpCloudCache), so a fresh input given the same points reuses the index.

#include <memory>
#include <vector>

#include "frame/iptr.h"
#include "host/registration/icp_cloud.h"
#include "host_api/ialigner.h"
#include "host_api/ialigner_input_points.h"
#include "host_api/ialigner_input_scan.h"

// What both inputs hold: the cloud and the pairing distance.
class AlignerInputData {
public:
    virtual ~AlignerInputData() = default;
    const std::shared_ptr<const IcpCloud>& cloud() const { return cloud_; }
    double tolerance() const { return tolerance_; }

protected:
    std::shared_ptr<const IcpCloud> cloud_;
    double tolerance_ = 0.0;
};

class StandInAlignerInputPoints : public AlignerInputData, public virtual IAligner_Input_Points {
public:
    static constexpr const char kClassName[] = "StandInAlignerInputPoints";
    explicit StandInAlignerInputPoints(IcpCloudCache cache) : cache_(std::move(cache)) {}

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool setPoints(IRealPArray* positions, IRealPArray* normals, BitVector* leftOut, int useNormals,
                   double tolerance, int flags) override;

private:
    IcpCloudCache cache_;
};

class StandInAlignerInputScan : public AlignerInputData, public virtual IAligner_Input_Scan {
public:
    static constexpr const char kClassName[] = "StandInAlignerInputScan";
    explicit StandInAlignerInputScan(IcpCloudCache cache) : cache_(std::move(cache)) {}

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool setScan(INaxUnknown* scanData, int step) override;

private:
    IcpCloudCache cache_;
};

class StandInAligner : public virtual IAligner {
public:
    static constexpr const char kClassName[] = "StandInAligner";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool setInput(INaxUnknown* input) override;
    bool computeStep(int count, const NaxMM::Array<NaxVector>* positions,
                     const NaxMM::Array<NaxVector>* normals, Matrix4& step, int rounds,
                     int usePlanes, int allowScale, int fixedAxes, double minShare,
                     int matchNormals, double reserved) override;
    void statistics(IDistanceInfo* info) override;
    void setReceiver(INaxUnknown* receiver) override;

    INaxUnknown* receiver() const { return receiver_.get(); }

private:
    std::shared_ptr<const IcpCloud> cloud_;
    double tolerance_ = 0.0;
    IPtr<INaxUnknown> receiver_;
    std::vector<double> lastDistances_;
};
