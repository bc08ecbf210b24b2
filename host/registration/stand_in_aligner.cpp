/*
 * Finds the rigid motion that brings a set of points onto a target cloud, by rounds of
 * closest-point pairing and solving. An input gathers the target through setPoints or setScan, and
 * setInput hands its cloud and pairing distance to the aligner. computeStep then works on that
 * cloud and leaves the first round's distances for statistics. The aligner keeps the cloud it was
 * given, so an input filled anew takes effect only after another setInput.
 */
#include "host/registration/stand_in_aligner.h"

#include <algorithm>
#include <cmath>

#include "data/points/ireal_p_array.h"
#include "frame/iptr.h"
#include "frame/query_context.h"
#include "host/registration/scan_samples.h"
#include "host_api/iscan.h"
#include "runtime/bit_vector.h"
#include "runtime/distance_info.h"

bool StandInAlignerInputPoints::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IAligner_Input_Points*>(this),
                              IAligner_Input_Points::kInterfaceName);
}

bool StandInAlignerInputPoints::setPoints(IRealPArray* positions, IRealPArray* normals,
                                          BitVector* leftOut, int useNormals, double tolerance,
                                          int flags) {
    // Dropped before the checks, so after a refused call the input holds no cloud and setInput
    // turns it down.
    cloud_.reset();
    if (!positions || flags != 0) return false;
    const int n = positions->size();
    // Normals are read by the same index as positions, so a shorter list is ignored as a whole.
    const bool withNormals = useNormals == 1 && normals && normals->size() >= n;
    std::vector<double> xyz;
    std::vector<double> directions;
    xyz.reserve(3 * static_cast<std::size_t>(n));
    for (int i = 1; i <= n; ++i) {
        // Indices are 1-based. A skipped point adds neither position nor normal, which keeps the
        // two lists in step.
        if (leftOut && leftOut->isSet(i)) continue;
        NaxVector p;
        positions->get(i, p);
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) continue;
        xyz.insert(xyz.end(), {p.x, p.y, p.z});
        if (withNormals) {
            NaxVector m;
            normals->get(i, m);
            directions.insert(directions.end(), {m.x, m.y, m.z});
        }
    }
    if (xyz.empty()) return false;
    cloud_ = cache_.cloudFor(std::move(xyz), std::move(directions));
    tolerance_ = tolerance;
    return true;
}

bool StandInAlignerInputScan::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IAligner_Input_Scan*>(this),
                              IAligner_Input_Scan::kInterfaceName);
}

bool StandInAlignerInputScan::setScan(INaxUnknown* scanData, int step) {
    cloud_.reset();
    IScan* scan = QueryCast<IScan>(scanData).get();
    if (!scan) return false;
    // A scan without normals is paired point to plane by grid normals of
    // the input's own.
    ScanSamples samples = sampleScanForPairing(scan, step);
    if (samples.size() == 0) return false;
    cloud_ = cache_.cloudFor(std::move(samples.xyz), std::move(samples.normals));
    // No distance is passed in for a scan, so it follows from the size: a diagonal of 200 pairs
    // within 10.
    tolerance_ = 0.05 * cloud_->diagonal();
    return true;
}

bool StandInAligner::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IAligner*>(this),
                              IAligner::kInterfaceName);
}

bool StandInAligner::setInput(INaxUnknown* input) {
    auto* data = dynamic_cast<AlignerInputData*>(input);
    // A refused input leaves the aligner with the cloud and tolerance it had.
    if (!data || !data->cloud()) return false;
    cloud_ = data->cloud();
    tolerance_ = data->tolerance();
    return true;
}

bool StandInAligner::computeStep(int count, const NaxMM::Array<NaxVector>* positions,
                                 const NaxMM::Array<NaxVector>* normals, Matrix4& step, int rounds,
                                 int usePlanes, int allowScale, int fixedAxes, double minShare,
                                 int matchNormals, double) {
    step = Matrix4();
    lastDistances_.clear();
    if (!cloud_ || !positions || count <= 0 || allowScale != 0 || fixedAxes != 0) return false;
    std::vector<NaxVector> points(static_cast<std::size_t>(count));
    std::vector<NaxVector> directions;
    // These arrays count from 0, unlike the 1-based ones setPoints reads.
    for (int k = 0; k < count; ++k)
        points[static_cast<std::size_t>(k)] = positions->get(k);
    if (normals) {
        directions.resize(static_cast<std::size_t>(count));
        for (int k = 0; k < count; ++k)
            directions[static_cast<std::size_t>(k)] = normals->get(k);
    }
    IcpPairing rules;
    rules.tolerance = tolerance_;
    rules.matchNormals = matchNormals == 1;
    // At least 3 pairs, however small the share: 0.25 of 10 points gives 3, of 100 points 25.
    const std::size_t needed =
        static_cast<std::size_t>(std::max(3.0, std::ceil(minShare * static_cast<double>(count))));
    bool solved = false;
    for (int round = 0; round < std::max(1, rounds); ++round) {
        const std::vector<IcpPair> pairs =
            cloud_->pair(points, directions.empty() ? nullptr : &directions, rules);
        // Taken before any point has moved, so the distances describe the starting position, even
        // when the solve then fails.
        if (round == 0)
            for (const IcpPair& p : pairs)
                lastDistances_.push_back(p.distance);
        Matrix4 d;
        // A later round that fails keeps the motion found so far; the answer is false only if the
        // first round fails.
        if (pairs.size() < needed || !solveRigidStep(pairs, usePlanes == 1, d)) break;
        solved = true;
        // d was solved on points already moved by step, so it is applied after it, from the left.
        step = d * step;
        for (NaxVector& p : points)
            p = d.transformPoint(p);
        // The normals turn with the points, so the next round compares them as they now stand.
        for (NaxVector& m : directions)
            m = d.transformVector(m);
    }
    return solved;
}

void StandInAligner::statistics(IDistanceInfo* info) {
    if (!info) return;
    for (double d : lastDistances_)
        info->add(d);
}

void StandInAligner::setReceiver(INaxUnknown* receiver) {
    receiver_ = IPtr<INaxUnknown>(receiver);
}
