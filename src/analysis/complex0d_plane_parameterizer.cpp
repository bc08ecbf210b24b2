/*
 * Maps 3-D points to (u, v) in the unit square by projecting them onto a fitted plane, turning the
 * result and scaling it, then lays a surface patch over them. initialize must succeed first: it
 * stores the basis, turn and ranges that parametersOf applies again to other points. fitSurface
 * passes the stored points, parameters and sort orders to the host's service, and checkFit and
 * evaluate read the resulting surface. Points are held by a 0-based index in parallel arrays, and
 * indexOf_ leads there from the 1-based point numbers.
 */
#include "analysis/complex0d_plane_parameterizer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "data/arrays/sorting.h"
#include "data/points/local_origin.h"
#include "data/points/real_p_array.h"
#include "frame/host_hook.h"
#include "geometry/plane_fit.h"
#include "host_api/inurb_utils.h"
#include "host_api/itq_nurb_surface.h"
#include "runtime/perf_timer.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// The turns tried: i pi / 20 for i = 0..20.
constexpr int kTurns = 21;
// Box sums within this share of each other are equal: far above the
// rounding of the turned coordinates (held relative to the points' local
// origin), far below any difference of two turns' boxes.
constexpr double kTieMargin = 1e-9;
// The weight record handed to the surface-patch service.
constexpr double kFitWeights[3] = {0.0, 0.4, 1.0};
constexpr int kFirstCapacity = 129;
// The line of the "curSurf_" assertion in the source.
constexpr int kSurfaceAssertLine = 492;

// The scale of a range: the range, or 1 when it is 0.
double scaleOf(double low, double high) {
    // Only a range of exactly 0 is replaced, which keeps the later division defined: when each
    // coordinate equals the minimum, (x - min) / 1 gives 0.
    const double range = high - low;
    return range == 0.0 ? 1.0 : range;
}

}  // namespace

Complex0D_PlaneParameterizer::Complex0D_PlaneParameterizer() {
    u_.reserve(kFirstCapacity);
    v_.reserve(kFirstCapacity);
    uOrder_.reserve(kFirstCapacity);
    vOrder_.reserve(kFirstCapacity);
    xyz_.reserve(kFirstCapacity);
}

Complex0D_PlaneParameterizer::~Complex0D_PlaneParameterizer() = default;

double Complex0D_PlaneParameterizer::uScale() const {
    return scaleOf(uMin_, uMax_);
}

double Complex0D_PlaneParameterizer::vScale() const {
    return scaleOf(vMin_, vMax_);
}

void Complex0D_PlaneParameterizer::reset() {
    // The surface is left alone here, so after a new initialize it still belongs to the earlier
    // points until fitSurface runs.
    count_ = 0;
    u_.clear();
    v_.clear();
    uOrder_.clear();
    vOrder_.clear();
    xyz_.clear();
    pointSet_.clearAll();
    indexOf_.clear();
}

void Complex0D_PlaneParameterizer::planeCoordinates(const NaxVector& p, double& U,
                                                    double& V) const {
    // With the exchanged basis x and y trade places before the projection
    // and U and V after it.
    const NaxVector q = p - origin_;
    const double x = swapped_ ? q.y : q.x;
    const double y = swapped_ ? q.x : q.y;
    const double z = q.z;
    // a and b are the offsets along two unit vectors at right angles to the normal and to each
    // other; the part along the normal drops out. For the normal (0, 0, 1), d_ and length_ are 1,
    // and the offset (3, 4, 5) gives U = -3, V = 4.
    const double a = (nx_ * z - nz_ * x) / d_;
    const double b = (d_ * y - ny_ * (nx_ * x + nz_ * z) / d_) / length_;
    U = swapped_ ? b : a;
    V = swapped_ ? a : b;
}

bool Complex0D_PlaneParameterizer::initialize(const BitVector* set) {
    reset();
    if (!set || !positions_) return false;
    pointSet_ = *set;
    // Point numbers start at 1 and the walk below starts there too, so a set bit 0 would be
    // counted in n without giving a point.
    pointSet_.clear(0);
    // Thinning comes before the plane fit, so the plane, the parameters and the surface all rest
    // on the same points.
    if (pointSet_.getNumSet() > kMaxPoints) pointSet_.reduceTo(kMaxPoints);
    const int n = pointSet_.getNumSet();
    if (n == 0) return false;

    pointSet_.forEachMember(1, [&](int i) {
        NaxVector p;
        positions_->get(i, p);
        // The size before the push is the index the point is about to get: members 7 and 12 of a
        // set map to 0 and 1.
        indexOf_.put(i, static_cast<int>(xyz_.size()));
        xyz_.push_back(p);
        return true;
    });
    count_ = static_cast<int>(xyz_.size());
    origin_ = localOrigin(xyz_);

    // The plane and its basis; the normal is used as single precision gives it.
    plane_ = fitPlane(*positions_, &pointSet_);
    if (!plane_.isValid() || !reportFraction(0.0f)) {
        reset();
        return false;
    }
    double nx = static_cast<float>(plane_.a);
    double ny = static_cast<float>(plane_.b);
    const double nz = static_cast<float>(plane_.c);
    double d = std::sqrt(nz * nz + nx * nx);
    // d is a divisor in the projection and is 0 when the normal lies along y. After the exchange
    // nx holds the old ny, so d is its absolute value. For the normal (0, 1, 0) the offset (3, 4,
    // 5) then gives U = 3, V = 5.
    swapped_ = d == 0.0;
    if (swapped_) {
        std::swap(nx, ny);
        d = std::sqrt(nz * nz + nx * nx);
    }
    nx_ = nx;
    ny_ = ny;
    nz_ = nz;
    d_ = d;
    // Rounding to single precision leaves the normal not quite of length 1, so its actual length
    // is kept as the divisor for V.
    length_ = std::sqrt(d * d + ny * ny);

    std::vector<double> U(static_cast<std::size_t>(count_));
    std::vector<double> V(static_cast<std::size_t>(count_));
    for (int k = 0; k < count_; ++k)
        planeCoordinates(xyz_[static_cast<std::size_t>(k)], U[static_cast<std::size_t>(k)],
                         V[static_cast<std::size_t>(k)]);
    if (!reportFraction(1.0f)) {
        reset();
        return false;
    }

    // The turn whose box has the smallest sum of sides; a later angle wins
    // only when smaller beyond rounding. Turns a half turn apart (and a
    // quarter turn apart) give boxes of the same sides, so of such equal
    // sums the smaller angle wins, wherever the points lie.
    double best = std::numeric_limits<double>::infinity();
    int bestTurn = 0;
    for (int t = 0; t < kTurns; ++t) {
        const double angle = t * kPi / 20.0;
        const double c = std::cos(angle);
        const double s = std::sin(angle);
        double uLow = std::numeric_limits<double>::infinity(), uHigh = -uLow;
        double vLow = uLow, vHigh = -uLow;
        for (int k = 0; k < count_; ++k) {
            const double a = U[static_cast<std::size_t>(k)];
            const double b = V[static_cast<std::size_t>(k)];
            const double tu = a * c + b * s;
            const double tv = b * c - a * s;
            uLow = std::min(uLow, tu);
            uHigh = std::max(uHigh, tu);
            vLow = std::min(vLow, tv);
            vHigh = std::max(vHigh, tv);
        }
        const double sum = (uHigh - uLow) + (vHigh - vLow);
        // The infinite start lets the first finite sum win. For points along the diagonal from (0,
        // 0) to (1, 1), turn 0 has the sum 2 and turn 5 (45 degrees) about 1.414; turn 15 matches
        // that within the margin, so turn 5 stays.
        if (sum < best * (1.0 - kTieMargin)) {
            best = sum;
            bestTurn = t;
        }
    }
    angle_ = bestTurn * kPi / 20.0;
    cos_ = std::cos(angle_);
    sin_ = std::sin(angle_);
    uMin_ = vMin_ = std::numeric_limits<double>::infinity();
    uMax_ = vMax_ = -std::numeric_limits<double>::infinity();
    for (int k = 0; k < count_; ++k) {
        // Both old values are copied first, because the new V still needs the U that the next step
        // overwrites.
        const double a = U[static_cast<std::size_t>(k)];
        const double b = V[static_cast<std::size_t>(k)];
        U[static_cast<std::size_t>(k)] = a * cos_ + b * sin_;
        V[static_cast<std::size_t>(k)] = b * cos_ - a * sin_;
        uMin_ = std::min(uMin_, U[static_cast<std::size_t>(k)]);
        uMax_ = std::max(uMax_, U[static_cast<std::size_t>(k)]);
        vMin_ = std::min(vMin_, V[static_cast<std::size_t>(k)]);
        vMax_ = std::max(vMax_, V[static_cast<std::size_t>(k)]);
    }

    const double us = uScale();
    const double vs = vScale();
    u_.resize(static_cast<std::size_t>(count_));
    v_.resize(static_cast<std::size_t>(count_));
    uOrder_.resize(static_cast<std::size_t>(count_));
    vOrder_.resize(static_cast<std::size_t>(count_));
    for (int k = 0; k < count_; ++k) {
        // The lowest coordinate becomes 0 and the highest 1: in a range from 2 to 6, the value 3
        // becomes 0.25.
        u_[static_cast<std::size_t>(k)] = (U[static_cast<std::size_t>(k)] - uMin_) / us;
        v_[static_cast<std::size_t>(k)] = (V[static_cast<std::size_t>(k)] - vMin_) / vs;
        uOrder_[static_cast<std::size_t>(k)] = k;
        vOrder_[static_cast<std::size_t>(k)] = k;
    }
    // The comparisons read u_ and v_, so both must be filled before sorting. The orders hold
    // indices into the parallel arrays, not point numbers.
    quickSort(uOrder_.data(), 0, count_ - 1, &Complex0D_PlaneParameterizer::compareU, this);
    quickSort(vOrder_.data(), 0, count_ - 1, &Complex0D_PlaneParameterizer::compareV, this);
    return true;
}

int Complex0D_PlaneParameterizer::compareU(int a, int b) {
    const double x = u_[static_cast<std::size_t>(a)];
    const double y = u_[static_cast<std::size_t>(b)];
    return x < y ? -1 : (x > y ? 1 : 0);
}

int Complex0D_PlaneParameterizer::compareV(int a, int b) {
    const double x = v_[static_cast<std::size_t>(a)];
    const double y = v_[static_cast<std::size_t>(b)];
    return x < y ? -1 : (x > y ? 1 : 0);
}

void Complex0D_PlaneParameterizer::fitSurface(int uCount, int vCount, int uDegree, int vDegree,
                                              double tolerance) {
    // The old surface goes before the checks, so an early return leaves none, while fitSeconds_
    // keeps its earlier value.
    surface_.release();
    SPtr<INurbUtils> service;
    if (!service || count_ == 0) return;
    PerfTimer timer(true);
    // The service takes count and degree pairwise per direction, unlike this method's own
    // parameters. The points go in with their full coordinates, not relative to origin_, so the
    // surface can be compared with xyz_ directly.
    surface_ =
        service->fitSurface(xyz_.data(), count_, u_.data(), v_.data(), uCount, uDegree, vCount,
                            vDegree, tolerance, kFitWeights, uOrder_.data(), vOrder_.data());
    timer.stop();
    fitSeconds_ = timer.elapsed();
}

namespace {

// Running sums of distances: their mean and sample standard deviation.
struct DeviationSums {
    double sum = 0.0;
    double squares = 0.0;
    int n = 0;
    void add(double d) {
        sum += d;
        squares += d * d;
        ++n;
    }
    double mean() const { return n == 0 ? 0.0 : sum / n; }
    // 0 for fewer than 2 values; a variance that rounding makes negative
    // counts as 0.
    double deviation() const {
        if (n < 2) return 0.0;
        // Distances 1, 2 and 3 have the sum 6 and squares 14: the mean is 2, the variance (14 - 3
        // * 4) / 2 = 1, the deviation 1.
        const double m = mean();
        return std::sqrt(std::max((squares - n * m * m) / (n - 1), 0.0));
    }
};

}  // namespace

bool Complex0D_PlaneParameterizer::checkFit(const BitVector* set) const {
    if (!surface_ || !set || set->getNumSet() == 0) return false;
    const auto distance = [this](int k) {
        NaxVector s;
        NaxVector normal;
        surface_->evaluate(u_[static_cast<std::size_t>(k)], v_[static_cast<std::size_t>(k)], s,
                           normal);
        return (xyz_[static_cast<std::size_t>(k)] - s).length();
    };
    DeviationSums all;
    for (int k = 0; k < count_; ++k)
        all.add(distance(k));
    DeviationSums inSet;
    set->forEachMember(1, [&](int i) {
        // Members that were thinned out or never parameterised have no index and are skipped.
        const int k = indexOf_.get(i);
        if (k >= 0) inSet.add(distance(k));
        return true;
    });
    // With distances 1, 2 and 3 overall, the limit is 2 + 0.5 * 1 = 2.5. A set holding the first
    // and third has the mean 2 and passes; one holding the second and third has 2.5 and fails, as
    // the comparison is strict.
    if (inSet.n == 0) return false;
    // A patch through every point of the set exactly passes.
    return inSet.mean() == 0.0 || all.mean() + 0.5 * all.deviation() > inSet.mean();
}

bool Complex0D_PlaneParameterizer::parametersOf(const NaxVector& p, double& u, double& v) const {
    double U = 0.0;
    double V = 0.0;
    planeCoordinates(p, U, V);
    // Repeats the turn and scaling of initialize, and must change together with it. Nothing is
    // clamped: with uMin_ = 2 and a scale of 4, a turned coordinate of 8 gives u = 1.5.
    u = (U * cos_ + V * sin_ - uMin_) / uScale();
    v = (V * cos_ - U * sin_ - vMin_) / vScale();
    return true;
}

bool Complex0D_PlaneParameterizer::parametersOfPoint(int point, double& u, double& v) const {
    const int k = indexOf_.get(point);
    if (k >= 0) {
        u = u_[static_cast<std::size_t>(k)];
        v = v_[static_cast<std::size_t>(k)];
        return true;
    }
    NaxVector p;
    // Points left out by the thinning also come this way, so they get parameters from their
    // position.
    if (!positions_ || point < 1 || point > positions_->size() || !positions_->get(point, p))
        return false;
    return parametersOf(p, u, v);
}

NaxVector Complex0D_PlaneParameterizer::evaluate(double u, double v) const {
    if (!surface_) {
        naxAssert("curSurf_", kSource, kSurfaceAssertLine);
        return NaxVector();
    }
    NaxVector point;
    NaxVector normal;
    surface_->evaluate(u, v, point, normal);
    return point;
}
