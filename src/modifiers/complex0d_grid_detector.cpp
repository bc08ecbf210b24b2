#include "modifiers/complex0d_grid_detector.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "data/arrays/sorting.h"
#include "data/grid/nax_grid_array.h"
#include "data/grid/nax_grid_point.h"
#include "data/points/real_p_array.h"
#include "geometry/cartesian_plane_frame.h"
#include "geometry/plane_fit.h"
#include "host_api/ioctree.h"
#include "host_api/ipt_nbhd.h"
#include "modifiers/grid_line_index.h"
#include "runtime/bit_vector.h"

namespace {

constexpr double kFloatMax = 3.4028234663852886e38;
constexpr int kBins = 1000;

// The kept share of a list sorted ascending: 1-based positions
// 1 + floor(e / 4) .. 1 + floor(3 e / 4), clamped to the list.
void middleHalf(int e, int& lo, int& hi) {
    lo = 1 + e / 4;
    hi = std::min(e, 1 + (3 * e) / 4);
}

// The upper median of a float list: the entry at 1-based position
// floor(n / 2) + 1 in ascending order.
float upperMedian(std::vector<float>& values) {
    std::vector<int> order(values.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    quickSortBy(order.data(), 0, static_cast<int>(order.size()) - 1, [&](int a, int b) {
        return values[a] < values[b] ? -1 : (values[b] < values[a] ? 1 : 0);
    });
    return values[static_cast<size_t>(order[order.size() / 2])];
}

// Does a cell index fit the grid's 16-bit cells (32767 is "no cell")?
bool fitsCell(int index) {
    return index >= -32768 && index < NaxGridPoint::kNone;
}

}  // namespace

Complex0D_GridDetector::Complex0D_GridDetector(IComplex0D* input) : Complex0D_Modifier(input) {}

Complex0D_GridDetector::~Complex0D_GridDetector() = default;

NaxVector Complex0D_GridDetector::position(int point) const {
    NaxVector x(0.0, 0.0, 0.0);
    inPoints_->get(point, x);
    return x;
}

NaxGridArray* Complex0D_GridDetector::takeGrid() {
    return grid_.release();
}

BitVector* Complex0D_GridDetector::takeValidity() {
    return validity_.release();
}

bool Complex0D_GridDetector::detect() {
    if (!inPoints_ || !workingSelection_) return false;
    // The passes poll for no cancel; one seen between them ends the
    // detection with nothing found.
    if (!buildOctree() || !octree_ || isCancelled()) return false;
    setRadiiFromCounts(10, 20, 40, 80);
    findDirections();
    if (isCancelled() || !findSpacings() || isCancelled()) return false;
    return assignCells() && !isCancelled();
}

bool Complex0D_GridDetector::findDirections() {
    IPtNbhd* list = nbhd(1);
    if (!list || !workingSelection_) return true;

    // Step 1: per point, its nearest neighbour and the nearest neighbour
    // at 60..120 degrees from it.
    std::vector<NaxVector> vectors;
    for (int p = workingSelection_->nextSet(0); p > 0; p = workingSelection_->nextSet(p)) {
        const int count = list->centre(p);
        if (count < 3) continue;
        const NaxVector x = position(p);
        int j = 1;
        int nearest = 0;
        for (; j <= count && !nearest; ++j)
            if (list->member(j) != p) nearest = list->member(j);
        if (!nearest) continue;
        const NaxVector a = position(nearest) - x;
        const NaxVector aUnit = a / a.length();
        for (; j <= count; ++j) {
            const int r = list->member(j);
            if (r == p) continue;
            const NaxVector b = position(r) - x;
            if (std::fabs(dotProduct(b / b.length(), aUnit)) < 0.5) {
                vectors.push_back(a);
                vectors.push_back(b);
                break;
            }
        }
    }
    if (vectors.empty()) return true;

    // Step 2: the middle half by length, as unit vectors.
    const int e = static_cast<int>(vectors.size());
    std::vector<int> order(static_cast<size_t>(e));
    for (int i = 0; i < e; ++i)
        order[static_cast<size_t>(i)] = i;
    quickSortBy(order.data(), 0, e - 1, [&](int a, int b) {
        const double la = vectors[static_cast<size_t>(a)].lengthSquared();
        const double lb = vectors[static_cast<size_t>(b)].lengthSquared();
        return la < lb ? -1 : (lb < la ? 1 : 0);
    });
    int lo = 0;
    int hi = 0;
    middleHalf(e, lo, hi);
    std::vector<NaxVector> kept;
    for (int i = lo; i <= hi; ++i)
        kept.push_back(
            vectors[static_cast<size_t>(order[static_cast<size_t>(i - 1)])].normalized());

    // Step 3: the plane of the directions, both signs of each.
    std::vector<NaxVector> both;
    both.reserve(2 * kept.size());
    for (const NaxVector& w : kept) {
        both.push_back(w);
        both.push_back(w.negated());
    }
    const Plane directionPlane = fitPlaneToArray(both.data(), static_cast<int>(both.size()));
    const CartesianPlaneFrame frame(directionPlane);

    // Steps 4-6: the angle histogram folded by 90 degrees, smoothed, and its
    // first highest bin.
    const double quarter = std::numbers::pi / 2.0;
    std::vector<float> bins(kBins, 0.0f);
    std::vector<Vector2> inPlane(kept.size());
    for (size_t i = 0; i < kept.size(); ++i) {
        inPlane[i] = frame.toPlane2D(kept[i]);
        const double theta = std::atan2(inPlane[i].y, inPlane[i].x);
        const double folded = std::fmod(theta + 2.0 * std::numbers::pi, quarter);
        const double bin = std::trunc(folded * kBins / quarter);
        bins[static_cast<size_t>(std::clamp(bin, 0.0, kBins - 1.0))] += 1.0f;
    }
    std::vector<float> next(kBins);
    for (int pass = 0; pass < 20; ++pass) {
        for (int j = 0; j < kBins; ++j)
            next[static_cast<size_t>(j)] =
                (bins[static_cast<size_t>((j + kBins - 1) % kBins)] + bins[static_cast<size_t>(j)] +
                 bins[static_cast<size_t>((j + 1) % kBins)]) /
                3.0f;
        bins.swap(next);
    }
    int peak = 0;
    for (int j = 1; j < kBins; ++j)
        if (bins[static_cast<size_t>(j)] > bins[static_cast<size_t>(peak)]) peak = j;
    const double alpha = peak * quarter / kBins;

    // Step 7: split into the directions near the peak and the others, each
    // oriented to its class's running sum.
    NaxVector sumA(0.0, 0.0, 0.0);
    NaxVector sumB(0.0, 0.0, 0.0);
    std::vector<NaxVector> listA;
    std::vector<NaxVector> listB;
    const double ca = std::cos(alpha);
    const double sa = std::sin(alpha);
    for (size_t i = 0; i < kept.size(); ++i) {
        const NaxVector& w = kept[i];
        const bool nearPeak = std::fabs(inPlane[i].x * ca + inPlane[i].y * sa) > std::sqrt(0.5);
        (nearPeak ? listA : listB).push_back(w);
        NaxVector& sum = nearPeak ? sumA : sumB;
        sum += dotProduct(w, sum) < 0.0 ? w.negated() : w;
    }

    // Steps 8-9: the directions and the frame. Each class's vectors (both
    // signs) lie in a plane through the origin that holds its direction;
    // when the two planes stand nearly square to each other, each one's
    // normal is the other class's direction, found more precisely than by
    // the sums. A class whose plane cannot be fitted (its vectors all alike,
    // as on a lattice without noise) keeps the sums.
    const Plane planeA = fitPlaneToArray(listA.data(), static_cast<int>(listA.size()));
    const Plane planeB = fitPlaneToArray(listB.data(), static_cast<int>(listB.size()));
    d1_ = sumA.normalized();
    d2_ = sumB.normalized();
    if (planeA.isValid() && planeB.isValid() &&
        std::fabs(dotProduct(planeA.normal(), planeB.normal())) < 0.1) {
        d1_ = planeB.normal();
        d2_ = planeA.normal();
    }
    m_ = d1_.cross(d2_).normalized();
    d2_ = m_.cross(d1_).normalized();
    return true;
}

bool Complex0D_GridDetector::findSpacings() {
    IPtNbhd* list = nbhd(1);
    if (!list || !workingSelection_) return false;
    std::vector<float> along1;
    std::vector<float> along2;
    const double inf = std::numeric_limits<double>::infinity();
    for (int p = workingSelection_->nextSet(0); p > 0; p = workingSelection_->nextSet(p)) {
        list->centre(p);
        const int count = list->keepNearest(5, std::numeric_limits<double>::max(), inNormals_);
        const NaxVector x = position(p);
        double t1 = inf;
        double t2 = inf;
        for (int j = 1; j <= count; ++j) {
            const int q = list->member(j);
            if (q == p) continue;
            const NaxVector v = position(q) - x;
            const double a = std::fabs(dotProduct(v, d1_));
            const double b = std::fabs(dotProduct(v, d2_));
            if (a > 0.2 * b && b > 0.2 * a) continue;  // a diagonal neighbour
            if (a > b)
                t1 = std::min(t1, a);
            else
                t2 = std::min(t2, b);
        }
        if (t1 < inf && t2 < inf) {
            along1.push_back(static_cast<float>(t1));
            along2.push_back(static_cast<float>(t2));
        }
    }
    if (along1.empty() || along2.empty()) return false;
    s1_ = upperMedian(along1);
    s2_ = upperMedian(along2);
    return s1_ > 0.0 && s2_ > 0.0;
}

bool Complex0D_GridDetector::assignCells() {
    if (!inPoints_ || !workingSelection_) return true;
    const BitVector& working = *workingSelection_;

    // Steps 1-3: the points in rings around the middle of the working points.
    double low1 = kFloatMax;
    double high1 = -kFloatMax;
    double low2 = kFloatMax;
    double high2 = -kFloatMax;
    for (int p = working.nextSet(0); p > 0; p = working.nextSet(p)) {
        const NaxVector x = position(p);
        const double u = dotProduct(x, d1_);
        const double v = dotProduct(x, d2_);
        low1 = std::min(low1, u);
        high1 = std::max(high1, u);
        low2 = std::min(low2, v);
        high2 = std::max(high2, v);
    }
    const double c1 = (low1 + high1) / 2.0;
    const double c2 = (low2 + high2) / 2.0;
    const int n = inPoints_->size();
    std::vector<float> key(static_cast<size_t>(n) + 1, static_cast<float>(kFloatMax));
    for (int p = working.nextSet(0); p > 0 && p <= n; p = working.nextSet(p)) {
        const NaxVector x = position(p);
        key[static_cast<size_t>(p)] =
            static_cast<float>(std::max(std::fabs((dotProduct(x, d1_) - c1) / s1_),
                                        std::fabs((dotProduct(x, d2_) - c2) / s2_)));
    }
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        order[static_cast<size_t>(i)] = i + 1;
    quickSortBy(order.data(), 0, n - 1, [&](int a, int b) {
        const float ka = key[static_cast<size_t>(a)];
        const float kb = key[static_cast<size_t>(b)];
        return ka < kb ? -1 : (kb < ka ? 1 : 0);
    });

    // Steps 4-6: each point joins the nearest line of each direction.
    grid_ = std::make_unique<NaxGridArray>();
    grid_->setSize(n);
    validity_ = std::make_unique<BitVector>(working);
    if (n == 0) return true;
    GridLineIndex rows(inPoints_, d1_, s1_, d2_);
    GridLineIndex columns(inPoints_, d2_, s2_, d1_);
    const int seed = order[0];
    rows.add(seed, 0, true);
    columns.add(seed, 0, true);
    for (int w : order) {
        const int row = rows.indexOf(w);
        const int column = columns.indexOf(w);
        rows.add(w, row, true);
        columns.add(w, column, true);
        if (fitsCell(row) && fitsCell(column)) {
            grid_->set(w, NaxGridPoint(row, column));
        } else {
            grid_->set(w, NaxGridPoint());
            validity_->clear(w);
        }
    }
    return true;
}

int Complex0D_GridDetector::collectStencil(IPtNbhd* list, int point, int out[9]) const {
    for (int i = 0; i < 9; ++i)
        out[i] = 0;
    if (!list || !inPoints_) return 0;
    const int count = list->centre(point);
    const NaxVector x = position(point);
    // -1, 0 or +1 for a value within a quarter step of it; 2 for none.
    auto step = [](double t) {
        if (t >= -1.25 && t <= -0.75) return -1;
        if (t >= -0.25 && t <= 0.25) return 0;
        if (t >= 0.75 && t <= 1.25) return 1;
        return 2;
    };
    int filled = 0;
    for (int j = 1; j <= count; ++j) {
        const int q = list->member(j);
        const NaxVector v = position(q) - x;
        const int g = step(dotProduct(v, d1_) / s1_);
        const int h = step(dotProduct(v, d2_) / s2_);
        if (g == 2 || h == 2) continue;
        int& slot = out[4 + 3 * g + h];
        if (slot != 0) return 0;
        slot = q;
        ++filled;
    }
    return filled;
}
