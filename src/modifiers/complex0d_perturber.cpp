/*
 * Moves a whole point set rigidly by an amount that one parameter controls. setInput measures the
 * set and draws the shift and axis once; apply then turns the input about its centroid, adds the
 * shift and writes to the output array. Since the draws are kept, repeated calls of apply differ
 * only by t.
 */
#include "modifiers/complex0d_perturber.h"

#include <algorithm>
#include <cmath>

#include "data/points/real_p_array.h"
#include "frame/query_context.h"
#include "host_api/icomplex0d.h"
#include "runtime/lum_random.h"

bool Complex0D_Perturber::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IComplex0D_Perturber*>(this),
                              IComplex0D_Perturber::kInterfaceName) ||
           Complex0D_Modifier::queryInterface(name, context, static_cast<Complex0D_Modifier*>(this),
                                              flag);
}

bool Complex0D_Perturber::setInput(INaxUnknown* object, RealPArray* output) {
    if (input_ || !object) return false;
    QueryCast<IComplex0D> set(object);
    if (!set) return false;
    input_ = set.get();
    reloadInput();
    output_ = output;
    const int n = inPoints_ ? inPoints_->size() : 0;
    // An empty set still counts as bound; apply then finds no points and writes nothing.
    if (n < 1) return true;

    double lo[3], hi[3], sum[3] = {0.0, 0.0, 0.0};
    for (int i = 1; i <= n; ++i) {
        double p[3];
        inPoints_->getDoubles(i, p);
        for (int a = 0; a < 3; ++a) {
            // The first point starts the box, so no artificial start value can enter it.
            lo[a] = i == 1 ? p[a] : std::min(lo[a], p[a]);
            hi[a] = i == 1 ? p[a] : std::max(hi[a], p[a]);
            sum[a] += p[a];
        }
    }
    const double inverse = 1.0 / n;
    centroid_.set(sum[0] * inverse, sum[1] * inverse, sum[2] * inverse);
    const double size = std::max({0.0, hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});

    // The order of the six draws is part of the result: swapping two of them would change the
    // motion of existing sets.
    LumRandom random(n);
    const double sx = random.uniform(-1.0, 1.0);
    const double sy = random.uniform(-1.0, 1.0);
    const double sz = random.uniform(-1.0, 1.0);
    // Scaling by the size keeps the shift in proportion: a draw of 0.5 and a size of 10 give 5,
    // and apply(0.1) moves by 0.5 along that axis.
    shift_.set(sx * size, sy * size, sz * size);
    const double ax = random.uniform(-1.0, 1.0);
    const double ay = random.uniform(-1.0, 1.0);
    const double az = random.uniform(-1.0, 1.0);
    axis_.set(ax, ay, az);
    normalizeVector(axis_);
    return true;
}

// Expands the quaternion into a matrix without dividing by its length, so axis_ has to be a unit
// vector. For axis (0,0,1) and t = pi/4, w and z are both about 0.707; the first row becomes
// (0,-1,0), a quarter turn.
Matrix3 Complex0D_Perturber::rotation(double t) const {
    const double w = std::cos(t);
    const double s = std::sin(t);
    const double x = s * axis_.x, y = s * axis_.y, z = s * axis_.z;
    return Matrix3{{w * w + x * x - y * y - z * z, 2 * (x * y - w * z), 2 * (x * z + w * y),
                    2 * (x * y + w * z), w * w - x * x + y * y - z * z, 2 * (y * z - w * x),
                    2 * (x * z - w * y), 2 * (y * z + w * x), w * w - x * x - y * y + z * z}};
}

void Complex0D_Perturber::apply(double t) {
    if (!input_ || !inPoints_ || !output_) return;
    const int n = inPoints_->size();
    if (n < 1) return;
    const Matrix3 r = rotation(t);
    const NaxVector move = shift_ * t;
    for (int i = 1; i <= n; ++i) {
        double p[3];
        inPoints_->getDoubles(i, p);
        // Taken relative to the centroid, so that the rotation leaves the centre in place and move
        // alone displaces it.
        const double d[3] = {p[0] - centroid_.x, p[1] - centroid_.y, p[2] - centroid_.z};
        double q[3];
        for (int row = 0; row < 3; ++row)
            q[row] = r(row, 0) * d[0] + r(row, 1) * d[1] + r(row, 2) * d[2];
        const double out[3] = {q[0] + centroid_.x + move.x, q[1] + centroid_.y + move.y,
                               q[2] + centroid_.z + move.z};
        output_->setDoubles(i, out);
    }
}
