#include "host/registration/stand_in_global_aligner.h"

#include <algorithm>
#include <cmath>

#include "data/points/local_origin.h"
#include "frame/iptr.h"
#include "frame/query_context.h"
#include "host/grid/scan_motion.h"
#include "host/grid/stand_in_scan_object.h"
#include "host/registration/scan_samples.h"
#include "host_api/igen_gfx_service.h"
#include "host_api/iscan.h"

namespace {

// The pairing distances of preAlign, as shares of the scene's diagonal.
constexpr double kPreAlignShares[] = {0.10, 0.07, 0.05, 0.035, 0.02};
// The pairing distance of align: from the last one of preAlign it
// shrinks by kAlignShrink a round down to kAlignFinalShare, so that as the
// scans come together a sample no longer reaches past the edge of the
// surface it lies on to another one nearby.
constexpr double kAlignShare = 0.02;
constexpr double kAlignShrink = 0.8;
constexpr double kAlignFinalShare = 0.005;

// Two unit normals of one surface seen by two scans differ little; a
// sample whose partner's normal is farther off than this lies on another
// surface (a floor point next to a wall that the other scan saw instead).
constexpr double kNormalAgreement = 0.7071;  // cos 45 degrees

// The normal a pair is solved along, from the sample's normal m and its
// partner's n (either zero when unknown); false when the two disagree.
// With both known it is the mean of the two: on a curved surface the chord
// between two of its points is square to their mean normal, where the
// partner's tangent plane alone would keep every sample off by the
// curvature (a sphere sampled d apart pushes each sample out by about
// d^2 / 2R, round after round).
bool pairNormal(NaxVector m, NaxVector& n) {
    if (!m.normalize() || !n.normalize()) return true;
    if (m.dot(n.x, n.y, n.z) < kNormalAgreement) return false;
    n = m + n;
    n.normalize();
    return true;
}

}  // namespace

bool StandInGlobalAligner::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IGlobalAligner*>(this),
                              IGlobalAligner::kInterfaceName);
}

bool StandInGlobalAligner::addScan(INaxScan* scan, bool pinned, INaxDocObject* object) {
    if (!scan) return false;
    auto entry = std::make_unique<Entry>();
    entry->scan = IPtr<INaxScan>(scan);
    entry->object = IPtr<INaxDocObject>(object);
    entry->pinned = pinned;
    scans_.push_back(std::move(entry));
    prepared_ = false;
    return true;
}

bool StandInGlobalAligner::isFree(std::size_t i) const {
    return anyPinned_ ? !scans_[i]->pinned : i != 0;
}

bool StandInGlobalAligner::prepare() {
    prepared_ = false;
    SPtr<IGenGfxService> gfx;
    double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL};
    double hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    anyPinned_ = false;
    // The points and samples of every scan in its own coordinates; the
    // scene's box from them, placed.
    std::vector<ScanSamples> all(scans_.size()), few(scans_.size());
    for (std::size_t i = 0; i < scans_.size(); ++i) {
        Entry& e = *scans_[i];
        e.placement = Matrix4();
        if (gfx && e.object) gfx->objectTransform(e.placement, e.object.get());
        e.correction = Matrix4();
        anyPinned_ = anyPinned_ || e.pinned;
        IScan* data = QueryCast<IScan>(e.scan->scanData()).get();
        // A scan without normals pairs by normals of the aligner's own, from
        // its grid.
        all[i] = sampleScanForPairing(data, 1);
        if (all[i].size() == 0) continue;
        few[i] = sampleScanForPairing(data, stepForCount(data, kSamples));
        for (std::size_t k = 0; k < all[i].xyz.size(); k += 3) {
            const NaxVector w = e.placement.transformPoint(
                NaxVector(all[i].xyz[k], all[i].xyz[k + 1], all[i].xyz[k + 2]));
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::min(lo[a], w[a]);
                hi[a] = std::max(hi[a], w[a]);
            }
        }
    }
    double sum = 0.0;
    for (int a = 0; a < 3; ++a)
        if (lo[a] <= hi[a]) sum += (hi[a] - lo[a]) * (hi[a] - lo[a]);
    diagonal_ = std::sqrt(sum);
    origin_ = localOriginOfBox(lo, hi);
    // Each scan holds its points relative to where the scene's origin lies
    // in its own coordinates (for a scan not placed, the origin itself:
    // the differences are exact for points near it).
    int holding = 0;
    for (std::size_t i = 0; i < scans_.size(); ++i) {
        Entry& e = *scans_[i];
        e.samples.clear();
        e.sampleNormals.clear();
        if (all[i].size() == 0) {
            e.cloud.build({}, {});
            continue;
        }
        ++holding;
        e.anchor = e.placement.inverse().transformPoint(origin_);
        e.frame =
            Matrix4::translation(origin_.negated()) * e.placement * Matrix4::translation(e.anchor);
        const ScanSamples& f = few[i];
        for (int k = 0; k < f.size(); ++k) {
            const std::size_t at = 3 * static_cast<std::size_t>(k);
            e.samples.push_back(NaxVector(f.xyz[at], f.xyz[at + 1], f.xyz[at + 2]) - e.anchor);
            if (!f.normals.empty())
                e.sampleNormals.emplace_back(f.normals[at], f.normals[at + 1], f.normals[at + 2]);
        }
        std::vector<double>& xyz = all[i].xyz;
        for (std::size_t k = 0; k < xyz.size(); ++k)
            xyz[k] -= e.anchor[static_cast<int>(k % 3)];
        e.cloud.build(std::move(xyz), std::move(all[i].normals));
    }
    rounds_ = 0;
    prepared_ = holding >= 2;
    return prepared_;
}

double StandInGlobalAligner::round(double tolerance) {
    const std::size_t count = scans_.size();
    // Every scan's frame: its points as held -> world (relative to the
    // origin) and back.
    std::vector<Matrix4> toWorld(count), toOwn(count);
    for (std::size_t j = 0; j < count; ++j) {
        toWorld[j] = scans_[j]->correction * scans_[j]->frame;
        toOwn[j] = toWorld[j].inverse();
    }
    double largest = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        Entry& e = *scans_[i];
        if (!isFree(i) || e.samples.empty()) continue;
        const int n = static_cast<int>(e.samples.size());
        std::vector<IcpPair> found(static_cast<std::size_t>(n));
        std::vector<char> paired(static_cast<std::size_t>(n), 0);
        forEachRange(n, [&](int from, int to) {
            for (int k = from; k < to; ++k) {
                const NaxVector w =
                    toWorld[i].transformPoint(e.samples[static_cast<std::size_t>(k)]);
                const NaxVector m =
                    e.sampleNormals.empty()
                        ? NaxVector()
                        : toWorld[i].transformVector(e.sampleNormals[static_cast<std::size_t>(k)]);
                IcpPair best{};
                double bestSq = HUGE_VAL;
                for (std::size_t j = 0; j < count; ++j) {
                    if (j == i || scans_[j]->cloud.size() == 0) continue;
                    const NaxVector local = toOwn[j].transformPoint(w);
                    const double xyz[3] = {local.x, local.y, local.z};
                    const NearestPoint near =
                        scans_[j]->cloud.index().nearestWithin(xyz, tolerance);
                    if (!near.found() || near.squaredDistance >= bestSq ||
                        scans_[j]->cloud.beyondBorder(local, near.id))
                        continue;
                    const NaxVector q = toWorld[j].transformPoint(scans_[j]->cloud.point(near.id));
                    NaxVector qn = toWorld[j].transformVector(scans_[j]->cloud.normal(near.id));
                    if (!pairNormal(m, qn)) continue;
                    bestSq = near.squaredDistance;
                    best = IcpPair{w, q, qn, std::sqrt(near.squaredDistance)};
                }
                if (bestSq < HUGE_VAL) {
                    found[static_cast<std::size_t>(k)] = best;
                    paired[static_cast<std::size_t>(k)] = 1;
                }
            }
        });
        std::vector<IcpPair> pairs;
        for (std::size_t k = 0; k < found.size(); ++k)
            if (paired[k]) pairs.push_back(found[k]);
        trimFarPairs(pairs);
        Matrix4 step;
        if (!solveRigidStep(pairs, true, step)) continue;
        largest = std::max(largest, std::sqrt(step.identityDeviation()));
        // The scans after this one pair with it where it now stands.
        e.correction = step * e.correction;
        e.correction.orthonormalize();
        toWorld[i] = e.correction * e.frame;
        toOwn[i] = toWorld[i].inverse();
    }
    lastDeviation_ = largest;
    return largest;
}

bool StandInGlobalAligner::preAlign() {
    if (!prepared_) return false;
    for (double share : kPreAlignShares)
        round(share * diagonal_ * scale_);
    return true;
}

bool StandInGlobalAligner::align(int maxIterations, double maxDeviation, int convergeRounds) {
    rounds_ = 0;
    if (!prepared_) return false;
    const int needed = std::max(1, convergeRounds);
    int calm = 0;
    double share = kAlignShare;
    while (rounds_ < maxIterations) {
        const double deviation = round(share * diagonal_ * scale_);
        share = std::max(kAlignFinalShare, share * kAlignShrink);
        ++rounds_;
        calm = deviation < maxDeviation ? calm + 1 : 0;
        if (calm >= needed) break;
    }
    return true;
}

Matrix4 StandInGlobalAligner::worldCorrection(int i) const {
    return Matrix4::translation(origin_) * scans_[static_cast<std::size_t>(i - 1)]->correction *
           Matrix4::translation(origin_.negated());
}

void StandInGlobalAligner::correction(int i, double out[16]) {
    Matrix4 c;
    if (i >= 1 && i <= scanCount()) c = worldCorrection(i);
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k)
            out[4 * r + k] = c.m[r][k];
}

bool StandInGlobalAlignerUtil::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IGlobalAlignerUtil*>(this),
                              IGlobalAlignerUtil::kInterfaceName);
}

IGlobalAligner* StandInGlobalAlignerUtil::createAligner(double scale) {
    auto* aligner = new StandInGlobalAligner(scale);
    static_cast<INaxUnknown*>(aligner)->addRef();
    return aligner;
}

bool StandInGlobalAlignerUtil::complete(IGlobalAligner* aligner) {
    auto* global = dynamic_cast<StandInGlobalAligner*>(aligner);
    if (!global || !global->prepared()) return false;
    for (int i = 1; i <= global->scanCount(); ++i) {
        auto* object = dynamic_cast<StandInScanObject*>(global->scan(i));
        if (!object) continue;
        const Matrix4 placement = global->placement(i);
        moveScanObject(*object, placement.inverse() * global->worldCorrection(i) * placement);
    }
    return true;
}
