/*
 * Marks the points of a coloured point cloud that sit in the middle of a ring which differs in
 * colour from what lies inside and outside it, or which is nearly empty, and reduces those marks
 * to one mean position per cluster. The estimated point spacing feeds the detection twice: it sets
 * how many points each zone should hold and how wide a gap is left between zones. Detection builds
 * a missing octree itself, while clustering without one leaves its output empty. The candidates
 * travel between the two steps in the caller's bit vector, and both steps read the radii in force
 * when they run.
 */
#include "modifiers/complex0d_sticker_detector.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <vector>

#include "data/points/real_p_array.h"
#include "frame/host_hook.h"
#include "frame/iptr.h"
#include "frame/query_context.h"
#include "frame/translate_message.h"
#include "host_api/inbhd.h"
#include "host_api/ioctree.h"
#include "host_api/ipt_nbhd.h"
#include "host_api/ipt_star_nbhd.h"
#include "runtime/bit_vector.h"
#include "runtime/lum_union_find.h"

namespace {

constexpr int kSamples = 2048;
constexpr double kPi = 3.141592653589793;

// The members of `set` thinned evenly to exactly `target` (all of them when
// there are not more).
BitVector evenSamples(const BitVector& set, int target) {
    BitVector samples(set);
    const int n = set.getNumSet();
    if (n <= target) return samples;
    // An error accumulator picks the survivors, starting at half so that they sit centred in the
    // set. With n = 5 and target = 2 it runs 2, 4 (clear), 6 (keep, back to 1), 3 (clear), 5
    // (keep, back to 0), 2 (clear): the second and fourth members stay.
    long long counter = n / 2;
    set.forEachMember(0, [&](int id) {
        counter += target;
        if (counter < n)
            samples.clear(id);
        else
            counter -= n;
        return true;
    });
    return samples;
}

// One zone around a point: its colour sum (single precision) and count.
struct Zone {
    float color[3] = {0.0f, 0.0f, 0.0f};
    int count = 0;
    void add(const float* rgb) {
        for (int i = 0; i < 3; ++i)
            color[i] += rgb[i];
        ++count;
    }
    // The mean colour; a zone of 0 or 1 points keeps its sum.
    void mean(float* out) const {
        for (int i = 0; i < 3; ++i)
            out[i] = count > 1 ? color[i] / static_cast<float>(count) : color[i];
    }
};

float colorDistance(const float* a, const float* b) {
    const float dr = a[0] - b[0];
    const float dg = a[1] - b[1];
    const float db = a[2] - b[2];
    return std::sqrt(dr * dr + dg * dg + db * db);
}

void appendLine(LumWString& text, const char* message, double a, double b, double c) {
    // The message takes its arguments by address, so the converted numbers are named locals that
    // outlive the call.
    const LumWString x(a);
    const LumWString y(b);
    const LumWString z(c);
    LumWString line;
    text.append(translateMessage(line, message, &x, &y, &z));
}

void appendCount(LumWString& text, const char* message, int count, double expected,
                 double density) {
    const LumWString x(count);
    const LumWString y(expected);
    const LumWString z(density);
    LumWString line;
    text.append(translateMessage(line, message, &x, &y, &z));
}

}  // namespace

Complex0D_StickerDetector::Complex0D_StickerDetector(IComplex0D* input)
    : Complex0D_Modifier(input) {}

Complex0D_StickerDetector::~Complex0D_StickerDetector() = default;

bool Complex0D_StickerDetector::setRadii(double inner, double outer) {
    // Written as a negated condition so that a NaN radius is refused too.
    if (!(inner > 0.0 && inner < outer)) return false;
    inner_ = inner;
    outer_ = outer;
    return true;
}

bool Complex0D_StickerDetector::setColorThreshold(double threshold) {
    if (threshold < 0.0) return false;
    threshold_ = threshold;
    return true;
}

LumWString& Complex0D_StickerDetector::report(LumWString& out) const {
    out = report_;
    return out;
}

// A null or empty selection leaves the working points as they are. The order matters: the spacing
// estimate walks stars within the scale-2 radius, so the octree and the radii must be in place
// first.
void Complex0D_StickerDetector::prepare(const BitVector* selection) {
    if (selection && selection->getNumSet() > 0 && workingSelection_)
        *workingSelection_ &= *selection;
    buildOctree();
    setRadiiFromCounts(5, 30, 60, 120);
    spacing_ = estimateSpacing();
}

double Complex0D_StickerDetector::estimateSpacing() {
    sampleCount_ = 0;
    // Without points or octree the current spacing is returned, so prepare keeps the old value
    // while the sample count reads 0.
    if (!workingSelection_ || !octree_ || !inPoints_) return spacing_;
    const BitVector samples = evenSamples(*workingSelection_, kSamples);
    sampleCount_ = samples.getNumSet();
    if (workingSelection_->getNumSet() > kSamples && sampleCount_ != kSamples)
        naxAssert("target == samplesBV.getNumSet()", kSource, __LINE__);

    IPtNbhd* list = nbhd(2);
    IPtStarNbhd* star = nullptr;
    if (list && list->companion()) {
        QueryCast<IPtStarNbhd> asStar(list->companion());
        star = asStar.get();
    }

    int lo = 0;
    int hi = 0;
    int last = 0;
    getRaw(lo, hi, last);
    // The star walk gets the first three quarters of the caller's progress range and the deviation
    // pass the rest: a range of 0 to 100 splits at 75. The full range is put back before
    // returning.
    const int split = (75 * hi + 25 * lo) / 100;
    setRaw(lo, split, last);
    beginReport();

    const int n = sampleCount_;
    std::vector<float> distances;
    // Only a capacity guess, 18313 entries for 2048 samples; the vector still grows if the stars
    // have more edges.
    distances.reserve(static_cast<size_t>(6.5 * n + 5000) + 1);
    double sum = 0.0;
    int done = 0;
    samples.forEachMember(0, [&](int p) {
        reportFraction(static_cast<float>(done) / static_cast<float>(n));
        ++done;
        if (!star) return true;
        const int count = star->build(p, 0.0, radius(2), 0, std::numeric_limits<double>::max());
        float x[3];
        inPoints_->getFloats(p, x);
        // Star members are numbered from 1, so the loop includes count.
        for (int j = 1; j <= count; ++j) {
            float y[3];
            inPoints_->getFloats(star->member(j), y);
            const float dx = y[0] - x[0];
            const float dy = y[1] - x[1];
            const float dz = y[2] - x[2];
            const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
            distances.push_back(d);
            sum += d;
        }
        return true;
    });

    // With no edges this is 0 / 0, a NaN that carries through to the estimate and is replaced
    // there.
    const double mean = sum / static_cast<double>(distances.size());
    setRaw(split, hi, last);
    double squares = 0.0;
    for (size_t j = 0; j < distances.size(); ++j) {
        reportFraction(static_cast<float>(j) / static_cast<float>(distances.size()));
        squares += (distances[j] - mean) * (distances[j] - mean);
    }
    const double sigma = std::sqrt(squares / static_cast<double>(distances.size()));
    // Lowers the mean by half a deviation, but never below half the mean. Mean 0.01 with sigma
    // 0.004 gives 0.008; with sigma 0.02 the floor of 0.005 applies.
    double estimate = std::max(mean / 2.0, mean - sigma / 2.0);
    const double hundredth = octree_->length() / 100.0;
    if (std::isnan(estimate) || estimate > hundredth) estimate = hundredth;
    endReport();
    setRaw(lo, hi, last);
    return estimate;
}

bool Complex0D_StickerDetector::detect(BitVector* out) {
    if (out) out->clearAll();
    report_.clear();
    if (!out || !inPoints_ || !inPoints_->hasColors() || !workingSelection_) return false;
    if (!octree_) buildOctree();
    if (!octree_) return false;

    // Half the width of the gaps around the inner and outer radius, where points count for no zone
    // because their colour may be mixed. The default members give min(0.0005, 0.00125, 0.00083) =
    // 0.0005: disk to 0.002, ring 0.003 to 0.0045, band 0.0055 to 0.0075. The caps at inner / 2
    // and a third of the ring width keep every zone wider than nothing.
    const double delta = std::min({spacing_, inner_ / 2.0, (outer_ - inner_) / 3.0});
    if (inner_ < delta || delta > (outer_ - inner_) / 2.0 || std::isnan(delta)) return false;
    const double beyond = 1.5 * outer_;
    IPtr<IPtNbhd> list(octree_->newPointNeighbourhood(0));
    if (!list) return false;
    list->setRadius(beyond);

    const double h = spacing_;
    // Expected counts are zone area over spacing squared, one point per square on a locally flat
    // surface. The default members give 16 pi (about 50) for the disk, 45 pi (141) for the ring
    // and 104 pi (327) for the band.
    const double eIn = kPi * ((inner_ - delta) / h) * ((inner_ - delta) / h);
    const double eRing = kPi * ((outer_ - delta) / h) * ((outer_ - delta) / h) -
                         kPi * ((inner_ + delta) / h) * ((inner_ + delta) / h);
    const double eBeyond =
        kPi * (beyond / h) * (beyond / h) - kPi * ((outer_ + delta) / h) * ((outer_ + delta) / h);

    const int total = workingSelection_->getNumSet();
    // At least 1, since the remainder below would otherwise divide by zero for fewer than 100
    // points.
    const int step = std::max(1, total / 100);
    int done = 0;
    beginReport();
    workingSelection_->forEachMember(0, [&](int p) {
        NaxVector x(0.0, 0.0, 0.0);
        inPoints_->get(p, x);
        Zone in;
        Zone ring;
        Zone far;
        const int count = list->centre(p);
        for (int j = 1; j <= count; ++j) {
            const int q = list->member(j);
            NaxVector y(0.0, 0.0, 0.0);
            inPoints_->get(q, y);
            const double r = (y - x).length();
            float rgb[3] = {0.0f, 0.0f, 0.0f};
            if (r <= inner_ - delta) {
                inPoints_->getColorFloats(q, rgb);
                in.add(rgb);
            } else if (r >= inner_ + delta && r < outer_ - delta) {
                inPoints_->getColorFloats(q, rgb);
                ring.add(rgb);
            } else if (r >= outer_ + delta && r < beyond) {
                inPoints_->getColorFloats(q, rgb);
                far.add(rgb);
            }
        }
        const double dIn = in.count / eIn;
        const double dRing = ring.count / eRing;
        const double dBeyond = far.count / eBeyond;
        // Ring density relative to the geometric mean of its two neighbours: 1 is equally dense, 0
        // an empty ring. An empty disk or band makes this infinite or NaN, but the density test
        // below rejects such a point anyway.
        const double deficiency = dRing / std::sqrt(dIn * dBeyond);
        bool candidate = !(dIn < 0.3 || dBeyond < 0.3);
        float meanIn[3];
        float meanRing[3];
        float meanBeyond[3];
        in.mean(meanIn);
        ring.mean(meanRing);
        far.mean(meanBeyond);
        // A sparse ring has too few points for a reliable mean colour, so the colour demand fades
        // with its density. A deficiency of 0.2 gives weight 0.67, turning a threshold of 0.3 into
        // 0.2; at 0.1 or less the threshold is 0 and the point passes on density alone.
        double weight = 0.0;
        if (deficiency > 0.25)
            weight = 1.0;
        else if (deficiency > 0.1)
            weight = (deficiency - 0.1) / 0.15;
        const double threshold = weight * threshold_;
        // The ring must stand out from both sides; disk and band are not compared with each other.
        // The comparison is strict, so a zero threshold rejects nothing.
        if (colorDistance(meanIn, meanRing) < threshold ||
            colorDistance(meanBeyond, meanRing) < threshold)
            candidate = false;
        if (p == reportIndex_) {
            appendLine(report_, "inner color: %1 %2 %3\n", meanIn[0], meanIn[1], meanIn[2]);
            appendLine(report_, "outer color: %1 %2 %3\n", meanRing[0], meanRing[1], meanRing[2]);
            appendLine(report_, "beyond color: %1 %2 %3\n", meanBeyond[0], meanBeyond[1],
                       meanBeyond[2]);
            appendCount(report_, "inner count: %1/%2 (%3)\n", in.count, eIn, dIn);
            appendCount(report_, "outer count: %1/%2 (%3)\n", ring.count, eRing, dRing);
            appendCount(report_, "beyond count: %1/%2 (%3)\n", far.count, eBeyond, dBeyond);
            const LumWString d(deficiency);
            const LumWString t(threshold);
            const LumWString w(weight);
            LumWString line;
            report_.append(translateMessage(line, "deficiency: %1", &d));
            report_.append(translateMessage(line, "threshold: %1 (%2)", &t, &w));
        }
        if (candidate) out->set(p);
        // The qualification is needed because this class's own report, which copies the text,
        // hides the inherited progress function.
        if (++done % step == 0) ProgressCallbackBase::report(done, total);
        return true;
    });
    endReport();
    return true;
}

void Complex0D_StickerDetector::clusterCandidates(const BitVector* candidates, IRealPArray* out) {
    if (!out) return;
    out->clear();
    if (!candidates || !octree_ || !inPoints_) return;
    const int count = candidates->getNumSet();
    LumSparseUnionFind groups(count);
    groups.addIds(*candidates);
    IPtr<IPtNbhd> list(octree_->newPointNeighbourhood(0));
    if (!list) return;
    // Uses the present outer radius, so changing the radii after detect also changes the grouping.
    list->setRadius(outer_);
    std::vector<int> listed;
    listed.reserve(static_cast<size_t>(count));
    candidates->forEachMember(0, [&](int p) {
        listed.push_back(p);
        const int n = list->centre(p);
        for (int j = 1; j <= n; ++j) {
            const int q = list->member(j);
            // Only candidates were added to the union-find, so other neighbours must be skipped
            // before asking for a root. Chains merge: with outer radius 0.005, candidates at 0,
            // 0.004 and 0.008 on a line form one group centred at 0.004.
            if (q == p || !candidates->isSet(q)) continue;
            const int a = groups.findRoot(p);
            const int b = groups.findRoot(q);
            if (a != b) groups.join(a, b);
        }
        return true;
    });

    // The groups in the order of their first listed member, each summed in
    // list order (one pass instead of comparing every pair of entries).
    struct Group {
        double sum[3] = {0.0, 0.0, 0.0};
        int count = 0;
    };
    std::vector<Group> found;
    std::unordered_map<int, size_t> byRoot;
    byRoot.reserve(listed.size());
    for (int p : listed) {
        // Runs after all joins, when the roots are final. A new root receives the index its group
        // is about to take: roots 7, 3, 7 map to groups 0, 1, 0.
        const auto [it, added] = byRoot.try_emplace(groups.findRoot(p), found.size());
        if (added) found.emplace_back();
        // Taken after the append above, which may move the vector's storage.
        Group& g = found[it->second];
        double x[3];
        inPoints_->getDoubles(p, x);
        for (int i = 0; i < 3; ++i)
            g.sum[i] += x[i];
        ++g.count;
    }
    for (const Group& g : found) {
        // A group is created only together with its first member, so the count is at least 1.
        const double scale = 1.0 / g.count;
        out->appendXYZ(g.sum[0] * scale, g.sum[1] * scale, g.sum[2] * scale);
    }
}

// Scans all working points instead of querying the octree, so it needs none. The output is cleared
// before the working points are read and must therefore not be the working selection itself.
void Complex0D_StickerDetector::selectWithinRadius(BitVector* out, float x, float y, float z,
                                                   double radius) const {
    if (!out) return;
    out->clearAll();
    if (!workingSelection_ || !inPoints_) return;
    workingSelection_->forEachMember(0, [&](int p) {
        float q[3];
        inPoints_->getFloats(p, q);
        const float dx = q[0] - x;
        const float dy = q[1] - y;
        const float dz = q[2] - z;
        // Points exactly at the radius are included; a NaN distance or a negative radius selects
        // nothing.
        if (radius >= std::sqrt(dx * dx + dy * dy + dz * dz)) out->set(p);
        return true;
    });
}
