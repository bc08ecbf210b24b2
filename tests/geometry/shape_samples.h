#pragma once
// Seeded samples of shapes with their exact normals, held in plain buffers
// and read through point arrays, for the fit, primitive and line-geometry
// tests: plane patches, cylinder arcs, sphere caps, cones, tori and
// helicoids, each placed in a frame of its own.

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "data/points/real_p_array_plain.h"
#include "geometry/nax_vector.h"
#include "runtime/bit_vector.h"

namespace shape_samples {

constexpr double kPi = 3.14159265358979323846;

// Points with normals; points() and normals() view the buffers (1-based).
class Cloud {
public:
    Cloud() = default;
    Cloud(const Cloud& other) : xyz_(other.xyz_), nxyz_(other.nxyz_) {}
    Cloud& operator=(const Cloud& other) {
        xyz_ = other.xyz_;
        nxyz_ = other.nxyz_;
        points_.reset();
        normals_.reset();
        return *this;
    }
    void add(const NaxVector& p, const NaxVector& n = NaxVector()) {
        xyz_.insert(xyz_.end(), {p.x, p.y, p.z});
        nxyz_.insert(nxyz_.end(), {n.x, n.y, n.z});
        points_.reset();
        normals_.reset();
    }
    int size() const { return static_cast<int>(xyz_.size() / 3); }
    NaxVector point(int i) const {
        return {xyz_[3 * (i - 1)], xyz_[3 * (i - 1) + 1], xyz_[3 * (i - 1) + 2]};
    }
    NaxVector normal(int i) const {
        return {nxyz_[3 * (i - 1)], nxyz_[3 * (i - 1) + 1], nxyz_[3 * (i - 1) + 2]};
    }
    void setPoint(int i, const NaxVector& p) {
        xyz_[3 * (i - 1)] = p.x;
        xyz_[3 * (i - 1) + 1] = p.y;
        xyz_[3 * (i - 1) + 2] = p.z;
    }
    RealPArrayPlain<double>& points() {
        if (!points_) points_ = std::make_unique<RealPArrayPlain<double>>(xyz_.data(), size());
        return *points_;
    }
    RealPArrayPlain<double>& normals() {
        if (!normals_) normals_ = std::make_unique<RealPArrayPlain<double>>(nxyz_.data(), size());
        return *normals_;
    }
    // Every point selected.
    BitVector all() const {
        BitVector s(size() + 1);
        s.setAll(size());
        return s;
    }

private:
    std::vector<double> xyz_;
    std::vector<double> nxyz_;
    std::unique_ptr<RealPArrayPlain<double>> points_;
    std::unique_ptr<RealPArrayPlain<double>> normals_;
};

// A right-handed orthonormal frame (u, v, w) with w along `axis`.
struct Frame {
    NaxVector u, v, w;
    explicit Frame(const NaxVector& axis) {
        w = axis.normalized();
        w.perpendicularBasis(u, v);
    }
    NaxVector at(double a, double b, double c) const { return u * a + v * b + w * c; }
};

class Noise {
public:
    explicit Noise(unsigned seed) : engine_(seed) {}
    double gauss(double sigma) { return std::normal_distribution<double>(0.0, sigma)(engine_); }
    double uniform(double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(engine_);
    }
    NaxVector gaussVector(double sigma) { return {gauss(sigma), gauss(sigma), gauss(sigma)}; }
    // A random unit vector.
    NaxVector direction() {
        NaxVector d;
        do {
            d = gaussVector(1.0);
        } while (d.length() < 1e-3);
        return d.normalized();
    }
    // The normal n turned by `angle` about a random perpendicular.
    NaxVector tilted(const NaxVector& n, double angle) {
        NaxVector u;
        NaxVector v;
        n.perpendicularBasis(u, v);
        const double phi = uniform(0.0, 2.0 * kPi);
        const NaxVector across = u * std::cos(phi) + v * std::sin(phi);
        return n * std::cos(angle) + across * std::sin(angle);
    }

private:
    std::mt19937_64 engine_;
};

}  // namespace shape_samples
