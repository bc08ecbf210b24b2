/*
 * Computes one step of fitting given points onto a fixed cloud and keeps built clouds for reuse. A
 * cloud is filled by build(), which also derives the sizes that the border test needs; pair() then
 * only reads it, so its ranges can run side by side. The pairs go to solveRigidStep(), which tries
 * the planes first and falls back to the bare points. The cache hands out finished clouds as
 * shared const pointers, found by a fingerprint of their values.
 */
#include "host/registration/icp_cloud.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <mutex>

#include <Eigen/Cholesky>
#include <Eigen/Core>
#include <Eigen/Geometry>
#include <Eigen/LU>
#include <Eigen/SVD>

#include "host/services/pool_ranges.h"
#include "host/services/user_stop.h"

namespace {

// Ranges shorter than this are paired on the calling thread alone.
constexpr int kMinPointsPerThread = 512;

}  // namespace

// The work may run on several threads at once, so it must write only to places that belong to its
// own range, as pair() does.
void forEachRange(int count, const std::function<void(int, int)>& work) {
    runRangesOnPool(count, kMinPointsPerThread, count, work);
}

namespace {

NaxVector at(const std::vector<double>& values, int i) {
    // Point numbers start at 1: i = 2 gives k = 3 and reads values[3] to values[5]. The number is
    // not checked here, so callers must pass 1 to size().
    const std::size_t k = 3 * static_cast<std::size_t>(i - 1);
    return NaxVector(values[k], values[k + 1], values[k + 2]);
}

}  // namespace

bool IcpCloud::build(std::vector<double> xyz, std::vector<double> normals) {
    xyz_ = std::move(xyz);
    normals_ = std::move(normals);
    // Normals of any other length are dropped as a whole, so that one point number fits both
    // arrays.
    if (normals_.size() != xyz_.size()) normals_.clear();
    if (!index_.build(xyz_.data(), size(), &userStopRequested)) {
        // Stopped: no point, as the index holds none.
        xyz_ = std::vector<double>();
        // Assigning a new vector gives up the storage too; clear() would keep the capacity that
        // memoryBytes() counts.
        normals_ = std::vector<double>();
        diagonal_ = spacing_ = 0.0;
        return false;
    }
    // The box starts inside out, so the first finite point sets both ends. Without one, lo stays
    // above hi on each axis and the diagonal becomes 0.
    double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL};
    double hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (std::size_t k = 0; k < xyz_.size(); k += 3) {
        // One infinite coordinate would make the diagonal infinite. The point is left out of the
        // box only; it stays in xyz_, so the point numbers do not shift.
        if (!std::isfinite(xyz_[k]) || !std::isfinite(xyz_[k + 1]) || !std::isfinite(xyz_[k + 2]))
            continue;
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], xyz_[k + a]);
            hi[a] = std::max(hi[a], xyz_[k + a]);
        }
    }
    double sum = 0.0;
    for (int a = 0; a < 3; ++a)
        if (lo[a] <= hi[a]) sum += (hi[a] - lo[a]) * (hi[a] - lo[a]);
    diagonal_ = std::sqrt(sum);
    spacing_ = index_.radiusForCount(2, 500);
    return true;
}

// By Pythagoras, the squared length of d less its squared part along the normal is the squared
// distance within the tangent plane. For d = (3, 0, 4), normal (0, 0, 1) and spacing 2 that is 25
// - 16 = 9, more than 4, so the point lies beyond. Where normal or spacing is lacking the answer
// is false and the pair stays.
bool IcpCloud::beyondBorder(const NaxVector& given, int id) const {
    if (normals_.empty() || !(spacing_ > 0.0)) return false;
    NaxVector n = normal(id);
    if (!n.normalize()) return false;
    const NaxVector d = given - point(id);
    const double along = d.dot(n.x, n.y, n.z);
    return d.lengthSquared() - along * along > spacing_ * spacing_;
}

NaxVector IcpCloud::point(int i) const {
    return at(xyz_, i);
}

NaxVector IcpCloud::normal(int i) const {
    return normals_.empty() ? NaxVector() : at(normals_, i);
}

std::vector<IcpPair> IcpCloud::pair(const std::vector<NaxVector>& points,
                                    const std::vector<NaxVector>* normals,
                                    const IcpPairing& rules) const {
    const int n = static_cast<int>(points.size());
    std::vector<IcpPair> found(points.size());
    // Chars rather than bools: vector<bool> packs its flags into shared words, and threads marking
    // neighbouring points would overwrite each other.
    std::vector<char> paired(points.size(), 0);
    forEachRange(n, [&](int lo, int hi) {
        for (int k = lo; k < hi; ++k) {
            const NaxVector& p = points[static_cast<std::size_t>(k)];
            if (!isFinite(p)) continue;
            const double xyz[3] = {p.x, p.y, p.z};
            const NearestPoint near = rules.tolerance > 0.0
                                          ? index_.nearestWithin(xyz, rules.tolerance)
                                          : index_.nearest(xyz);
            if (!near.found() || beyondBorder(p, near.id)) continue;
            IcpPair& pairK = found[static_cast<std::size_t>(k)];
            pairK.given = p;
            pairK.partner = point(near.id);
            pairK.normal = normal(near.id);
            pairK.distance = std::sqrt(near.squaredDistance);
            // Points past the end of a shorter list of normals skip this test, as do pairs with a
            // zero normal on either side. Perpendicular normals (product 0) still pair. A rejected
            // pair stays in found, but its flag remains 0 and the gathering below passes over it.
            if (rules.matchNormals && normals && static_cast<int>(normals->size()) > k) {
                const NaxVector& m = (*normals)[static_cast<std::size_t>(k)];
                if (m.lengthSquared() > 0.0 && pairK.normal.lengthSquared() > 0.0 &&
                    m.dot(pairK.normal.x, pairK.normal.y, pairK.normal.z) < 0.0)
                    continue;
            }
            paired[static_cast<std::size_t>(k)] = 1;
        }
    });
    std::vector<IcpPair> pairs;
    pairs.reserve(points.size());
    for (std::size_t k = 0; k < found.size(); ++k)
        if (paired[k]) pairs.push_back(found[k]);
    // Trimming waits until the pairs are gathered, because the median needs them all.
    if (rules.trimFar) trimFarPairs(pairs);
    return pairs;
}

void trimFarPairs(std::vector<IcpPair>& pairs) {
    if (pairs.size() < 8) return;
    std::vector<double> distances;
    distances.reserve(pairs.size());
    for (const IcpPair& p : pairs)
        distances.push_back(p.distance);
    // The distances are a copy, so reordering them leaves the pairs in order. For an even count
    // this is the upper middle: of 1, 1, 1, 1, 2, 2, 2, 9 it is index 4, value 2, so the limit is
    // 6 and the 9 goes.
    auto middle = distances.begin() + static_cast<std::ptrdiff_t>(distances.size() / 2);
    std::nth_element(distances.begin(), middle, distances.end());
    const double limit = 3.0 * *middle;
    // With a limit of 0 only pairs that coincide exactly would be left.
    if (limit > 0.0)
        pairs.erase(std::remove_if(pairs.begin(), pairs.end(),
                                   [limit](const IcpPair& p) { return p.distance > limit; }),
                    pairs.end());
}

std::size_t IcpCloud::memoryBytes() const {
    return (xyz_.capacity() + normals_.capacity()) * sizeof(double) + index_.memoryBytes();
}

namespace {

// Rotation by the vector w (axis w / |w|, angle |w|), Rodrigues.
Eigen::Matrix3d rotationOf(const Eigen::Vector3d& w) {
    const double angle = w.norm();
    // A zero vector has no axis, and dividing by its length would give NaN.
    if (angle < 1e-300) return Eigen::Matrix3d::Identity();
    const Eigen::Vector3d k = w / angle;
    Eigen::Matrix3d cross;
    cross << 0, -k.z(), k.y(), k.z(), 0, -k.x(), -k.y(), k.x(), 0;
    return Eigen::Matrix3d::Identity() + std::sin(angle) * cross +
           (1.0 - std::cos(angle)) * cross * cross;
}

// step := the motion p -> R (p - c) + c + t.
void setStep(Matrix4& step, const Eigen::Matrix3d& r, const Eigen::Vector3d& c,
             const Eigen::Vector3d& t) {
    step = Matrix4();
    // R (p - c) + c + t is R p + (c + t - R c); the bracket is the matrix's fourth column.
    const Eigen::Vector3d offset = c + t - r * c;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            step.m[i][j] = r(i, j);
        step.m[i][3] = offset(i);
    }
}

Eigen::Vector3d toEigen(const NaxVector& v) {
    return Eigen::Vector3d(v.x, v.y, v.z);
}

bool solvePointToPlane(const std::vector<IcpPair>& pairs, Matrix4& step) {
    Eigen::Vector3d c = Eigen::Vector3d::Zero();
    int planar = 0;
    for (const IcpPair& p : pairs) {
        if (p.normal.lengthSquared() <= 0.0) continue;
        c += toEigen(p.given);
        ++planar;
    }
    // There are six unknowns, three of rotation and three of translation, and each pair gives one
    // equation.
    if (planar < 6) return false;
    c /= planar;
    Eigen::Matrix<double, 6, 6> a = Eigen::Matrix<double, 6, 6>::Zero();
    Eigen::Matrix<double, 6, 1> b = Eigen::Matrix<double, 6, 1>::Zero();
    for (const IcpPair& p : pairs) {
        if (p.normal.lengthSquared() <= 0.0) continue;
        const Eigen::Vector3d n = toEigen(p.normal).normalized();
        const Eigen::Vector3d g = toEigen(p.given) - c;
        Eigen::Matrix<double, 6, 1> row;
        // A small turn w moves g by w x g, and the part of that along n is w . (g x n). That makes
        // g x n the factor of the rotation and n the factor of the translation.
        row.head<3>() = g.cross(n);
        row.tail<3>() = n;
        const double residual = n.dot(toEigen(p.partner) - toEigen(p.given));
        a.selfadjointView<Eigen::Lower>().rankUpdate(row);
        b += row * residual;
    }
    // The rank updates filled the lower triangle only; this mirrors it into the upper one.
    a = a.selfadjointView<Eigen::Lower>();
    const double ridge = 1e-12 * a.trace() + 1e-300;
    for (int i = 0; i < 6; ++i)
        a(i, i) += ridge;
    const Eigen::LDLT<Eigen::Matrix<double, 6, 6>> solver(a);
    if (solver.info() != Eigen::Success) return false;
    const Eigen::Matrix<double, 6, 1> x = solver.solve(b);
    if (!x.allFinite()) return false;
    setStep(step, rotationOf(x.head<3>()), c, x.tail<3>());
    return true;
}

bool solvePointToPoint(const std::vector<IcpPair>& pairs, Matrix4& step) {
    if (pairs.size() < 3) return false;
    Eigen::Vector3d cg = Eigen::Vector3d::Zero();
    Eigen::Vector3d cp = Eigen::Vector3d::Zero();
    for (const IcpPair& p : pairs) {
        cg += toEigen(p.given);
        cp += toEigen(p.partner);
    }
    cg /= static_cast<double>(pairs.size());
    cp /= static_cast<double>(pairs.size());
    Eigen::Matrix3d h = Eigen::Matrix3d::Zero();
    for (const IcpPair& p : pairs)
        h += (toEigen(p.given) - cg) * (toEigen(p.partner) - cp).transpose();
    const Eigen::JacobiSVD<Eigen::Matrix3d> svd(h, Eigen::ComputeFullU | Eigen::ComputeFullV);
    Eigen::Matrix3d d = Eigen::Matrix3d::Identity();
    // A negative determinant means the best fit is a mirror image. Flipping the direction of the
    // smallest singular value, which comes last, gives a proper rotation at the least cost.
    if ((svd.matrixV() * svd.matrixU().transpose()).determinant() < 0.0) d(2, 2) = -1.0;
    const Eigen::Matrix3d r = svd.matrixV() * d * svd.matrixU().transpose();
    if (!r.allFinite()) return false;
    // With these arguments the centroid of the given points lands on the centroid of their
    // partners.
    setStep(step, r, cg, cp - cg);
    return true;
}

}  // namespace

// The second attempt uses all pairs, including those without a normal that the first one skipped.
bool solveRigidStep(const std::vector<IcpPair>& pairs, bool usePlanes, Matrix4& step) {
    step = Matrix4();
    if (usePlanes && solvePointToPlane(pairs, step)) return true;
    step = Matrix4();
    if (solvePointToPoint(pairs, step)) return true;
    step = Matrix4();
    return false;
}

unsigned long long fingerprintDoubles(const std::vector<double>& values, unsigned long long seed) {
    unsigned long long h = seed;
    const auto* bytes = reinterpret_cast<const unsigned char*>(values.data());
    const std::size_t n = values.size() * sizeof(double);
    for (std::size_t i = 0; i < n; ++i) {
        h ^= bytes[i];
        h *= 1099511628211ull;
    }
    // Mixing in the length marks where one list ends when fingerprints are chained through the
    // seed, as cloudFor() does.
    h ^= values.size();
    h *= 1099511628211ull;
    return h;
}

// The mutex guards both the entries, newest first, and the build counter.
struct IcpCloudCache::Impl {
    static constexpr std::size_t kKept = 8;
    struct Entry {
        unsigned long long key;
        std::shared_ptr<const IcpCloud> cloud;
    };
    std::mutex mutex;
    std::deque<Entry> entries;
    int builds = 0;
};

std::shared_ptr<IcpCloudCache::Impl> IcpCloudCache::makeImpl() {
    return std::make_shared<Impl>();
}

std::shared_ptr<const IcpCloud> IcpCloudCache::cloudFor(std::vector<double> xyz,
                                                        std::vector<double> normals) {
    const unsigned long long key = fingerprintDoubles(normals, fingerprintDoubles(xyz));
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        // Positions are compared in full as well, so different positions that share a key do not
        // get each other's cloud.
        for (const Impl::Entry& e : impl_->entries)
            if (e.key == key && e.cloud->xyz() == xyz) return e.cloud;
    }
    // Building happens outside the lock so that a long build does not hold up other look-ups. Two
    // callers with the same new values may therefore each build a cloud.
    auto cloud = std::make_shared<IcpCloud>();
    if (!cloud->build(std::move(xyz), std::move(normals))) return cloud;
    std::lock_guard<std::mutex> lock(impl_->mutex);
    ++impl_->builds;
    impl_->entries.push_front({key, cloud});
    // The ninth cloud pushes out the one built longest ago; reuse does not move an entry forward.
    // Whoever still holds the dropped cloud keeps it alive.
    if (impl_->entries.size() > Impl::kKept) impl_->entries.pop_back();
    return cloud;
}

int IcpCloudCache::builds() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->builds;
}
