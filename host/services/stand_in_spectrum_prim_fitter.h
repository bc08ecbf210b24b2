#pragma once
// The stand-in host's primitive fitter ("ISpectrumPrimFitter"): the plane
// through the centroid of the points, its normal the eigenvector of their
// scatter matrix with the least eigenvalue (Eigen's self-adjoint solver).
// Every fit is recorded ("fitPlane N", N the points fitted).

#include <string>
#include <vector>

#include "host/services/call_log.h"
#include "host_api/ispectrum_prim_fitter.h"

class StandInSpectrumPrimFitter : public virtual ISpectrumPrimFitter {
public:
    static constexpr const char kClassName[] = "StandInSpectrumPrimFitter";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool fitPlane(Plane& out, IRealPArray* points, const BitVector* subset, int a, int b, int c,
                  int d) override;

    std::vector<std::string> calls() const { return record_.calls(); }
    // Copies every call from now on into `log` as "fitter CALL" (none: null).
    void copyCallsInto(CallLog* log) { record_.copyInto(log, "fitter"); }

private:
    CallRecord record_;
};
