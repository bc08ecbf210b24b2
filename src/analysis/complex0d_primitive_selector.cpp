#include "analysis/complex0d_primitive_selector.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <memory>

#include "data/points/typed_p_arrays.h"
#include "frame/iptr.h"
#include "geometry/cone_fit.h"
#include "geometry/cylinder_fit.h"
#include "geometry/lum_cone.h"
#include "geometry/lum_cylinder.h"
#include "geometry/lum_sphere.h"
#include "geometry/plane_fit.h"
#include "geometry/sphere_fit.h"
#include "geometry/symmetric_eigen.h"
#include "host_api/icomplex0d.h"
#include "host_api/icomplex2d_fast_enveler.h"
#include "host_api/iface_to_edge_converter.h"
#include "host_api/ioctree.h"
#include "modifiers/host_object.h"
#include "modifiers/octree_components.h"

namespace {

constexpr double kSmall = 0.01;        // eigenvalues below count as small
constexpr double kDegenerate = 0.001;  // values below are one space
constexpr double kLong = 0.93;         // a direction part at least this long
constexpr double kConeSlopeLimit = 100000.0;
constexpr double kParallel = 1e-6;  // profile normals this close to parallel meet nowhere

NaxVector part(const double* v, int from) {
    return {v[from], v[from + 1], v[from + 2]};
}

NaxVector unit(NaxVector v) {
    const double length = v.length();
    if (length > 0.0) v *= 1.0 / length;
    return v;
}

// The eigenvalues (descending) and the eigenvector of the smallest of the
// symmetric n x n matrix m.
void smallest(int n, const double* m, double* values, double* vector) {
    double vectors[36];
    symmetricEigen(n, m, values, vectors);
    for (int i = 0; i < n; ++i)
        vector[i] = vectors[i * n + (n - 1)];
}

// Shifts 2-D points to the middle of their ranges and scales them by one
// over the larger range.
void normaliseProfile(std::vector<double>& points) {
    if (points.empty()) return;
    double lo[2] = {points[0], points[1]};
    double hi[2] = {points[0], points[1]};
    for (size_t i = 0; i < points.size(); i += 2)
        for (int a = 0; a < 2; ++a) {
            lo[a] = std::min(lo[a], points[i + a]);
            hi[a] = std::max(hi[a], points[i + a]);
        }
    const double range = std::max(hi[0] - lo[0], hi[1] - lo[1]);
    const double s = range > 0.0 ? 1.0 / range : 1.0;
    for (size_t i = 0; i < points.size(); i += 2)
        for (int a = 0; a < 2; ++a)
            points[i + a] = (points[i + a] - (lo[a] + hi[a]) * 0.5) * s;
}

void pushUnit2(std::vector<double>& normals, double x, double y) {
    const double length = std::hypot(x, y);
    normals.push_back(length > 0.0 ? x / length : 0.0);
    normals.push_back(length > 0.0 ? y / length : 0.0);
}

}  // namespace

Complex0D_PrimitiveSelector::Complex0D_PrimitiveSelector(IComplex0D* input,
                                                         INaxRegionHandler* regionHandler)
    : Complex0D_Modifier(input), regionHandler_(regionHandler) {
    points_ = input ? input->points() : nullptr;
    normals_ = input ? input->normals() : nullptr;
}

bool Complex0D_PrimitiveSelector::chooseComponentLevel() {
    buildOctree();
    componentLevel_ = 2;
    if (isCancelled()) return false;
    setRadiiFromCounts(5, 30, 60, 120);
    if (!octree_ || !workingSelection_) return true;
    for (int level = 7; level >= 2; --level) {
        OctreeComponents parts(octree_.get(), workingSelection_.get(), level, 0);
        parts.stopOn(this);
        const int found = parts.find(10);
        if (parts.stopped()) return false;
        if (found >= 10) {
            componentLevel_ = level + 1;
            return true;
        }
    }
    return true;
}

LumGeomPrimitive* Complex0D_PrimitiveSelector::fitPrimitive(BitVector* set, bool refine) {
    if (!set) return nullptr;
    setAborted(false);
    const int n = points_ ? points_->size() : 0;
    BitVector out(n + 1);
    // The passes narrow the set in place: a cancel puts it back.
    const BitVector given = refine ? *set : BitVector();
    const auto stopped = [&] {
        if (!isAborted() && !isCancelled()) return false;
        if (refine) *set = given;
        return true;
    };
    const int passes = refine ? 5 : 1;
    for (int pass = 1;; ++pass) {
        std::unique_ptr<LumGeomPrimitive> primitive(buildPrimitive(*set, out));
        if (stopped()) return new LumUnknown();
        if (points_ && normals_) primitive->removeMisalignedNormals(out, *points_, *normals_);
        primitive->print(stderr);
        if (set->getNumSet() > 0.95 * out.getNumSet() || pass == passes) return primitive.release();
        *set = out;
        if (stopped()) return new LumUnknown();
    }
}

LumGeomPrimitive* Complex0D_PrimitiveSelector::buildPrimitive(const BitVector& set,
                                                              BitVector& out) {
    if (set.getNumSet() <= 9 || !points_) return new LumUnknown();
    NaxVector low, high;
    points_->boundsOfSelection(low, high, &set);
    const double diagonal = (high - low).length();
    // Coincident points have no frame to measure lines in.
    if (!(diagonal > 0.0) || !std::isfinite(diagonal)) return new LumUnknown();
    NaxVector sum;
    set.forEachMember(1, [&](int i) {
        NaxVector p;
        points_->get(i, p);
        sum += p;
        return true;
    });
    centre_ = sum * (1.0 / set.getNumSet());
    scale_ = 1.0 / diagonal;
    if (!computeSampleNormals(set) || isCancelled()) return new LumUnknown();
    for (int k = 0; k < 10 && analyzeLineComplex(); ++k) {
    }
    if (isCancelled()) return new LumUnknown();
    // Samples without normals give no lines: nothing to classify.
    if (smallCount_ < 0) return new LumUnknown();
    classifyEigenvectors();
    const int type = typeCode();
    int first = 0;
    int second = 0;
    switch (type) {
        case kSphere:
        case kPlane:
        case kCylinder:
        case kCone:
            first = type;
            break;
        case kSphereOrCylinder:
            first = kCylinder, second = kSphere;
            break;
        case kConeOrSphere:
            first = kCone, second = kSphere;
            break;
        case kConeOrCylinder:
            first = kCone, second = kCylinder;
            break;
        case kConeOrPlane:
            first = kPlane, second = kCone;
            break;
        default:
            return new LumUnknown();
    }
    if (isCancelled()) return new LumUnknown();
    BitVector nearFirst(out);
    std::unique_ptr<LumGeomPrimitive> a(candidate(first, set, nearFirst));
    if (!second || isCancelled()) {
        out = nearFirst;
        return a.release();
    }
    BitVector nearSecond(out);
    std::unique_ptr<LumGeomPrimitive> b(candidate(second, set, nearSecond));
    // Ties go to the first candidate (the cylinder of 7, the cone of 8 and
    // 9, the plane of 10).
    if (nearSecond.getNumSet() > nearFirst.getNumSet()) {
        out = nearSecond;
        return b.release();
    }
    out = nearFirst;
    return a.release();
}

LumGeomPrimitive* Complex0D_PrimitiveSelector::candidate(int type, const BitVector& set,
                                                         BitVector& near) {
    LumGeomPrimitive* primitive = nullptr;
    bool counts = true;
    switch (type) {
        case kSphere:
            primitive = new LumSphere(fitSphere(*points_, &set));
            break;
        case kPlane:
            primitive = new LumPlane(fitPlane(*points_, &set), 0.0);
            break;
        case kCylinder:
            primitive = new LumCylinder(fitCylinderWithAxis(*points_, &set, axis_));
            break;
        default: {
            const ConeParams cone = fitConeWithAxis(*points_, &set, axis_, centre_);
            counts = !(cone.slope > kConeSlopeLimit);
            primitive = new LumCone(cone);
            break;
        }
    }
    if (counts) {
        selectNearPrimitive(*primitive, 0.0015, set, near);
    } else {
        near.clearAll();
    }
    return primitive;
}

bool Complex0D_PrimitiveSelector::computeSampleNormals(const BitVector& set) {
    samplePoints_.clear();
    sampleNormals_.clear();
    // The patch holds the samples in floats, relative to their centre (kept
    // in double): floats of the coordinates themselves keep steps of 0.5 m
    // at 6e6, and the patch's normals would come from that rounding.
    auto positions = std::make_unique<FloatPArray>(set.getNumSet());
    set.forEachMember(1, [&](int i) {
        NaxVector p;
        points_->get(i, p);
        positions->append(p - centre_);
        samplePoints_.push_back(p);
        return true;
    });
    sampleNormals_.assign(samplePoints_.size(), NaxVector());
    BitVector excluded;
    IPtr<IComplex0D> patch = newHostObject<IComplex0D>();
    IPtr<IComplex2D_FastEnveler> enveler = newHostObject<IComplex2D_FastEnveler>();
    IPtr<IFaceToEdgeConverter> converter = newHostObject<IFaceToEdgeConverter>();
    if (!patch || !enveler || !converter || !patch->init(positions.get(), &excluded, nullptr, 0) ||
        !enveler->bind(patch.get()))
        return true;
    // The triangulation reports in this selector's range and stops on a
    // cancel.
    QueryCast<INaxProgressObject> shown(patch.get());
    if (shown) copySettings(shown.get());
    const auto cancelled = [&] {
        if (!(shown && shown->isAborted()) && !isCancelled()) return false;
        setAborted(true);
        return true;
    };
    if (!enveler->run(nullptr, DBL_MAX)) return !cancelled();
    IPtr<INaxTriangleMesh> mesh(enveler->mesh(117, DBL_MAX));
    if (!mesh) return !cancelled();
    if (!converter->init(mesh.get())) return true;
    std::vector<bool> done(samplePoints_.size() + 1, false);
    // Millions of triangles: a cancel is asked once per 65536 of them.
    int visited = 0;
    bool stopped = false;
    mesh->triangles()->forEachMember(1, [&](int t) {
        if ((++visited & 0xffff) == 0 && cancelled()) {
            stopped = true;
            return false;
        }
        for (const int corner : {0, 2, 4}) {
            const int w = mesh->cornerVertex(t * 8 + corner);
            if (w < 1 || static_cast<size_t>(w) > samplePoints_.size() || done[w]) continue;
            double n[3];
            if (!converter->normal(t * 8 + corner, n)) continue;
            sampleNormals_[static_cast<size_t>(w) - 1] = NaxVector(n[0], n[1], n[2]);
            done[static_cast<size_t>(w)] = true;
        }
        return true;
    });
    return !stopped;
}

bool Complex0D_PrimitiveSelector::analyzeLineComplex() {
    double m[36] = {};
    for (size_t s = 0; s < samplePoints_.size(); ++s) {
        const NaxVector p = (samplePoints_[s] - centre_) * scale_;
        const NaxVector& n = sampleNormals_[s];
        NaxVector moment;
        crossProduct(p, n, moment);
        const double line[6] = {moment.x, moment.y, moment.z, n.x, n.y, n.z};
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j)
                m[i * 6 + j] += line[i] * line[j];
    }
    double values[6];
    double vectors[36];
    symmetricEigen(6, m, values, vectors);
    double sum = 0.0;
    for (const double v : values)
        sum += v;
    if (!(sum > 0.0) || !std::isfinite(sum)) {
        smallCount_ = -1;  // no lines at all
        return false;
    }
    smallCount_ = 0;
    for (int k = 0; k < 6; ++k) {
        eigen_[k] = values[k] / sum;
        for (int i = 0; i < 6; ++i)
            eigen_[6 + k * 6 + i] = vectors[i * 6 + k];
    }
    // Ascending order, by a bubble sort over the six indices.
    for (int k = 0; k < 6; ++k)
        order_[k] = k;
    for (int pass = 0; pass < 5; ++pass)
        for (int k = 0; k < 5; ++k)
            if (eigen_[order_[k]] > eigen_[order_[k + 1]]) std::swap(order_[k], order_[k + 1]);
    separateSmallVectors(m, sum);
    // The table is a diagnostic: on the standard error, so that the
    // standard output keeps only what the commands report.
    std::fprintf(stderr, "\n");
    for (const int k : order_) {
        const double* v = eigen_ + 6 + k * 6;
        std::fprintf(stderr, "%10.6f   ", eigen_[k]);
        for (int i = 0; i < 3; ++i)
            std::fprintf(stderr, "%10.6f ", v[i]);
        std::fprintf(stderr, "  ");
        for (int i = 3; i < 6; ++i)
            std::fprintf(stderr, "%10.6f ", v[i]);
        std::fprintf(stderr, "\n");
    }
    std::fprintf(stderr, "\n");
    for (const int k : order_) {
        if (eigen_[k] >= kSmall) break;
        const double* v = eigen_ + 6 + k * 6;
        const NaxVector moment = part(v, 0);
        const NaxVector direction = part(v, 3);
        if (direction.lengthSquared() >= kLong) continue;
        NaxVector across;
        crossProduct(moment, direction, across);
        if (across.lengthSquared() <= 0.0005) return false;
        centre_ += across * (1.0 / (moment.lengthSquared() * scale_));
        return true;
    }
    return false;
}

void Complex0D_PrimitiveSelector::separateSmallVectors(const double* m, double sum) {
    // The smallest eigenvalues of a cylinder (a rotation and a translation)
    // or a plane are all near zero, so their vectors come out as any
    // mixture of the pure kinds, and a mixture of a rotation with another
    // near-rotation has a tilted axis. Within the space of the values below
    // kDegenerate (a tenth of the small limit): the Gram matrix of the
    // direction parts splits it into the translation-like part (direction
    // parts long) and the rest; each part is then diagonalised by the
    // moment matrix again, so that its vectors are pure and ordered by
    // their own values.
    int small[6];
    int k = 0;
    for (const int i : order_)
        if (eigen_[i] < kDegenerate) small[k++] = i;
    if (k < 2) return;
    double gram[36] = {};
    for (int a = 0; a < k; ++a)
        for (int b = 0; b < k; ++b)
            gram[a * k + b] =
                dotProduct(part(eigen_ + 6 + small[a] * 6, 3), part(eigen_ + 6 + small[b] * 6, 3));
    double values[6];
    double q[36];
    symmetricEigen(k, gram, values, q);
    // The space's vectors in the Gram basis, translation-like first.
    double basis[6][6] = {};
    for (int c = 0; c < k; ++c)
        for (int a = 0; a < k; ++a)
            for (int i = 0; i < 6; ++i)
                basis[c][i] += eigen_[6 + small[a] * 6 + i] * q[a * k + c];
    int split = 0;
    while (split < k && values[split] > 0.5)
        ++split;
    // Each part diagonalised by M: new vectors and their values.
    double vectors[6][6] = {};
    double rayleigh[6] = {};
    int made = 0;
    for (const auto& [from, to] : {std::pair{0, split}, std::pair{split, k}}) {
        const int r = to - from;
        if (r <= 0) continue;
        double reduced[36] = {};
        for (int a = 0; a < r; ++a)
            for (int b = 0; b < r; ++b) {
                double v = 0.0;
                for (int i = 0; i < 6; ++i)
                    for (int j = 0; j < 6; ++j)
                        v += basis[from + a][i] * m[i * 6 + j] * basis[from + b][j];
                reduced[a * r + b] = v;
            }
        double w[6];
        double z[36];
        symmetricEigen(r, reduced, w, z);
        for (int c = 0; c < r; ++c, ++made) {
            for (int a = 0; a < r; ++a)
                for (int i = 0; i < 6; ++i)
                    vectors[made][i] += basis[from + a][i] * z[a * r + c];
            rayleigh[made] = std::max(w[c], 0.0) / sum;
        }
    }
    // Back into the places of the space, ascending by value.
    int byValue[6];
    for (int c = 0; c < k; ++c)
        byValue[c] = c;
    std::sort(byValue, byValue + k, [&](int a, int b) { return rayleigh[a] < rayleigh[b]; });
    for (int c = 0; c < k; ++c) {
        eigen_[small[c]] = rayleigh[byValue[c]];
        for (int i = 0; i < 6; ++i)
            eigen_[6 + small[c] * 6 + i] = vectors[byValue[c]][i];
    }
}

void Complex0D_PrimitiveSelector::classifyEigenvectors() {
    rotationIndex_ = translationIndex_ = -1;
    smallCount_ = 0;
    translation_.setZero();
    axis_.setZero();
    for (int k = 0; k < 6; ++k)
        directionNorms_[k] = part(eigen_ + 6 + k * 6, 3).lengthSquared();
    for (const int k : order_) {
        if (eigen_[k] >= kSmall) break;
        ++smallCount_;
        if (translationIndex_ < 0 && directionNorms_[k] > kLong) {
            translationIndex_ = k;
            translation_ = unit(part(eigen_ + 6 + k * 6, 3));
        }
        if (rotationIndex_ < 0 && directionNorms_[k] + kLong < 1.0) {
            rotationIndex_ = k;
            axis_ = unit(part(eigen_ + 6 + k * 6, 0));
        }
    }
}

double Complex0D_PrimitiveSelector::profileStep(const std::vector<double>& points,
                                                const std::vector<double>& normals, bool move) {
    const size_t count = points.size() / 2;
    double m[9] = {};
    for (size_t i = 0; i < count; ++i) {
        const double qx = points[2 * i] - profileCentre_[0];
        const double qy = points[2 * i + 1] - profileCentre_[1];
        const double mx = normals[2 * i], my = normals[2 * i + 1];
        const double c[3] = {mx, my, qx * my - qy * mx};
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b)
                m[a * 3 + b] += c[a] * c[b];
    }
    double values[3];
    double v[3];
    smallest(3, m, values, v);
    const double length =
        std::sqrt(values[0] * values[0] + values[1] * values[1] + values[2] * values[2]);
    for (int a = 0; a < 3; ++a)
        profileValues_[a] = length > 0.0 ? values[a] / length : 0.0;
    const double k = v[2], a = v[0], b = v[1];
    profileVector_[0] = k;
    profileVector_[1] = a;
    profileVector_[2] = b;
    const double k2 = k * k;
    if (move && k2 > 0.00001) {
        profileCentre_[0] += -b * 0.1 / k;
        profileCentre_[1] += a * 0.1 / k;
    }
    hasLinearComplex_ = profileValues_[2] < 0.05;
    return k2;
}

bool Complex0D_PrimitiveSelector::profileMeetingPoint(const std::vector<double>& points,
                                                      const std::vector<double>& normals,
                                                      double* point) {
    // The normal line of profile point q with unit normal m is at distance
    // |u . (p - q)| from p, with u = m turned a quarter: the point nearest
    // to all of them solves (sum u u^T) p = sum u (u . q).
    double s00 = 0.0, s01 = 0.0, s11 = 0.0, r0 = 0.0, r1 = 0.0;
    for (size_t i = 0; 2 * i + 1 < points.size(); ++i) {
        const double ux = -normals[2 * i + 1], uy = normals[2 * i];
        const double d = ux * points[2 * i] + uy * points[2 * i + 1];
        s00 += ux * ux;
        s01 += ux * uy;
        s11 += uy * uy;
        r0 += ux * d;
        r1 += uy * d;
    }
    const double det = s00 * s11 - s01 * s01;
    const double trace = s00 + s11;
    // Parallel lines (a straight profile) meet nowhere.
    if (!(det > kParallel * trace * trace)) return false;
    point[0] = (s11 * r0 - s01 * r1) / det;
    point[1] = (s00 * r1 - s01 * r0) / det;
    return std::isfinite(point[0]) && std::isfinite(point[1]);
}

int Complex0D_PrimitiveSelector::analyzeProfile(std::vector<double> points,
                                                std::vector<double> normals,
                                                bool measureAtMeeting) {
    normaliseProfile(points);
    profileCentre_[0] = profileCentre_[1] = 0.0;
    for (double& v : profileValues_)
        v = 0.0;
    for (double& v : profileVector_)
        v = 0.0;
    hasLinearComplex_ = false;
    double k2 = 0.0;
    for (int step = 0; step <= 10; ++step) {
        k2 = profileStep(points, normals, true);
        if (!(hasLinearComplex_ && k2 <= 0.9)) break;
    }
    if (!hasLinearComplex_) return 0;
    // The steps move the centre a tenth of the way to where the lines
    // meet, so on a short arc whose lines meet a few profile lengths away
    // (the profile of a small cap of a sphere) they stop far short of it
    // and k^2 stays low: the arc would pass for a line, the cap for a cone.
    // Whether the lines meet is measured where they meet best instead.
    // There the moment column is orthogonal to the normals' columns, so k^2
    // comes out near 1 when the lines pass closer to that point than the
    // normals' spread in direction allows parallel lines to, and near 0
    // otherwise.
    double meeting[2];
    if (measureAtMeeting && k2 <= 0.9 && profileMeetingPoint(points, normals, meeting)) {
        profileCentre_[0] = meeting[0];
        profileCentre_[1] = meeting[1];
        k2 = profileStep(points, normals, false);
        hasLinearComplex_ = true;  // as the steps found
    }
    if (k2 > 0.65 && isProfileCircle(points)) return 2;
    return 1;
}

bool Complex0D_PrimitiveSelector::isProfileCircle(const std::vector<double>& points) const {
    double m[16] = {};
    // In the profile's own frame (points about its middle, unit range):
    // the fit with a unit coefficient vector is not the same about another
    // origin, and about the lines' meeting point, a few lengths away, the
    // x^2 + y^2 column is nearly constant, so the fit would follow the
    // noise.
    for (size_t i = 0; i + 1 < points.size(); i += 2) {
        const double x = points[i];
        const double y = points[i + 1];
        const double c[4] = {x * x + y * y, x, y, 1.0};
        for (int a = 0; a < 4; ++a)
            for (int b = 0; b < 4; ++b)
                m[a * 4 + b] += c[a] * c[b];
    }
    double values[4];
    double v[4];
    smallest(4, m, values, v);
    const double A = v[0], B = v[1], E = v[2], D = v[3];
    if (A * A <= 1e-8) return false;
    return (B * B + E * E - 4.0 * A * D) / (4.0 * A * A) < 16.0;
}

int Complex0D_PrimitiveSelector::rotationProfileType() {
    std::vector<double> points, normals;
    double zLow = DBL_MAX, zHigh = -DBL_MAX, rLow = DBL_MAX, rHigh = -DBL_MAX;
    double sz = 0.0, sr = 0.0, szz = 0.0, szr = 0.0;
    for (size_t s = 0; s < samplePoints_.size(); ++s) {
        const NaxVector p = (samplePoints_[s] - centre_) * scale_;
        const NaxVector& n = sampleNormals_[s];
        const double z = dotProduct(p, axis_);
        const NaxVector radial = p - axis_ * z;
        const double r = radial.length();
        const NaxVector out = unit(radial);
        points.insert(points.end(), {z, r});
        pushUnit2(normals, dotProduct(n, axis_), dotProduct(n, out));
        zLow = std::min(zLow, z), zHigh = std::max(zHigh, z);
        rLow = std::min(rLow, r), rHigh = std::max(rHigh, r);
        sz += z, sr += r, szz += z * z, szr += z * r;
    }
    if (points.empty()) return 0;
    const double Z = zHigh - zLow;
    const double R = rHigh - rLow;
    if (3.0 * Z < (rHigh + rLow) / 2.0 && rLow > rHigh / 2.0)
        return Z > 4.0 * R ? kSphereOrCylinder : kConeOrSphere;
    const int shape = analyzeProfile(points, normals, true);
    if (shape == 2) return smallCount_ > 2 ? kSphere : kRevolution;
    if (shape == 1) {
        const double count = static_cast<double>(points.size() / 2);
        const double varZ = szz / count - (sz / count) * (sz / count);
        const double cov = szr / count - (sz / count) * (sr / count);
        const double slope = varZ > 0.0 ? cov / varZ : 1e10;
        return slope * slope < 0.0004 ? kCylinder : kCone;
    }
    return kRevolution;
}

int Complex0D_PrimitiveSelector::translationProfileType() {
    NaxVector u, v;
    axesAcross(translation_, u, v);
    std::vector<double> points, normals;
    for (size_t s = 0; s < samplePoints_.size(); ++s) {
        const NaxVector p = (samplePoints_[s] - centre_) * scale_;
        const NaxVector& n = sampleNormals_[s];
        points.insert(points.end(), {dotProduct(p, u), dotProduct(p, v)});
        pushUnit2(normals, dotProduct(n, u), dotProduct(n, v));
    }
    // A circle here is a cylinder about the rotation axis, which on a
    // narrow strip is not yet the cylinder's: its arc stays a line (a
    // plane) until the set has grown, as the steps alone judge it.
    const int shape = analyzeProfile(points, normals, false);
    return shape == 1 ? kPlane : shape == 2 ? kCylinder : kExtrusion;
}

int Complex0D_PrimitiveSelector::typeCode() {
    if (smallCount_ <= 0) return kUndetermined;
    const int t = translationIndex_ >= 0 ? translationProfileType() : 0;
    const int r = rotationIndex_ >= 0 ? rotationProfileType() : 0;
    if (t == 0) return r;
    if (r == 0) return t;
    if (t == kCylinder && r == kSphere) return kSphereOrCylinder;
    if (t == kCylinder && r == kCone) return kConeOrCylinder;
    if (t != kCylinder && r == kCone) return kConeOrPlane;
    return t;
}

void Complex0D_PrimitiveSelector::selectNearPrimitive(const LumGeomPrimitive& primitive, double tol,
                                                      const BitVector& set, BitVector& out) {
    if (!octree_ || !points_) return;
    // Distances measured against the model's size: one over the octree's
    // side.
    const double u = 1.0 / octree_->length();
    const double limit = tol * tol;
    const int n = points_->size();
    BitVector near(n + 1);
    for (int i = 1; i <= n; ++i) {
        NaxVector p;
        points_->get(i, p);
        if (primitive.squaredDistance(p) * u * u < limit) near.set(i);
    }
    OctreeComponents parts(octree_.get(), &near, componentLevel_ + 1, 0);
    parts.stopOn(this);
    parts.findAll();
    if (parts.stopped()) return;
    parts.sortBySize();
    for (int i = 1; i <= parts.count(); ++i) {
        const BitVector& part = *parts.component(i);
        bool meets = false;
        part.forEachMember(1, [&](int p) {
            meets = set.isSet(p);
            return !meets;
        });
        if (meets) {
            out = part;
            return;
        }
    }
}
