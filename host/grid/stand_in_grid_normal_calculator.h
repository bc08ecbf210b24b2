#pragma once
// The stand-in host's grid normal calculator (IGrid_NormalCalculator): one
// normal per point of the scan from its valid grid neighbours, turned
// towards the scanner (the scan's centre, or against its viewing direction
// when it is seen along one direction); (0, 0, 0) where the neighbours
// span no plane. Large ranges are worked on in contiguous chunks on the
// module's thread pool; the normals do not depend on the chunking.

#include <vector>

#include "frame/iptr.h"
#include "frame/query_context.h"
#include "geometry/nax_vector.h"
#include "host_api/igrid_normal_calculator.h"

class StandInGridNormalCalculator : public virtual IGrid_NormalCalculator {
public:
    static constexpr const char kClassName[] = "StandInGridNormalCalculator";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool setScan(IScan* scan) override;
    bool setOutput(IRealPArray* normals) override;
    bool compute() override { return run(false); }
    bool computeFromQuads() override { return run(true); }
    // The normals of the points first..last only (the output grown to the
    // scan's size when shorter), from their neighbours' differences.
    bool computeRange(int first, int last);
    // The normals compute() gives the chosen points, 3 doubles a point in
    // the given order, written nowhere else (an out-of-range point gets
    // zero). Needs the scan only.
    std::vector<double> normalsAt(const std::vector<int>& points);

private:
    bool run(bool quads);
    bool runRange(int first, int last, bool quads);

    IScan* scan_ = nullptr;          // not owned
    IRealPArray* output_ = nullptr;  // not owned
};

// The scan's normals from its grid (compute), in a new array of the
// caller's: the scan itself is unchanged. Empty for a scan without points.
IPtr<IRealPArray> gridNormalsOf(IScan* scan);
