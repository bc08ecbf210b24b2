/*
 * Collects positions into a bounding box and derives from it the offset that single-precision
 * copies are held against. The four entry points differ only in where their positions come from;
 * `OriginBox` filters them and makes the choice between centre and zero, so the rule is the same
 * for all.
 */
#include "data/points/local_origin.h"

#include <cmath>
#include <limits>

#include "data/points/ireal_p_array.h"
#include "runtime/bit_vector.h"

namespace {

// The box of the finite points added to it.
class OriginBox {
public:
    void add(const double p[3]) {
        // One bad coordinate drops the whole point; a NaN or infinity never reaches the bounds.
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) return;
        for (int k = 0; k < 3; ++k) {
            low_[k] = std::fmin(low_[k], p[k]);
            high_[k] = std::fmax(high_[k], p[k]);
        }
        any_ = true;
    }
    // The box centre, or zero without a point or for a box near zero.
    NaxVector origin() const {
        if (!any_) return NaxVector();
        const double size =
            std::fmax(high_[0] - low_[0], std::fmax(high_[1] - low_[1], high_[2] - low_[2]));
        NaxVector centre;
        bool near = true;
        for (int k = 0; k < 3; ++k) {
            // Halved before adding, so that two huge bounds cannot overflow.
            centre[k] = low_[k] / 2 + high_[k] / 2;
            near = near && std::fabs(centre[k]) <= size;
        }
        // With x from 500000 to 500100 and y, z from 0 to 50, the size is 100 and the centre's x
        // 500050, so the centre is used; with x from 0 to 100 it is 50 and zero is returned. A
        // single point has size 0 and is its own origin unless it is zero.
        return near ? NaxVector() : centre;
    }

private:
    static constexpr double kInfinity = std::numeric_limits<double>::infinity();
    double low_[3] = {kInfinity, kInfinity, kInfinity};
    double high_[3] = {-kInfinity, -kInfinity, -kInfinity};
    bool any_ = false;
};

}  // namespace

NaxVector localOrigin(const IRealPArray& points, const BitVector* skip) {
    OriginBox box;
    const int n = points.size();
    for (int i = 1; i <= n; ++i) {
        if (skip && skip->isSet(i)) continue;
        double p[3];
        if (points.getDoubles(i, p)) box.add(p);
    }
    return box.origin();
}

NaxVector localOriginOfMembers(const IRealPArray& points, const BitVector& members) {
    OriginBox box;
    const int n = points.size();
    members.forEachMember(1, [&](int i) {
        if (i > n) return false;
        double p[3];
        if (points.getDoubles(i, p)) box.add(p);
        return true;
    });
    return box.origin();
}

NaxVector localOriginOfBox(const double low[3], const double high[3]) {
    // Needed before `add`, which would take the corners 5 and 3 of an empty box for a valid box
    // from 3 to 5. The negated comparison also catches NaN.
    for (int k = 0; k < 3; ++k)
        if (!(low[k] <= high[k]) || !std::isfinite(low[k]) || !std::isfinite(high[k]))
            return NaxVector();
    OriginBox box;
    box.add(low);
    box.add(high);
    return box.origin();
}

NaxVector localOrigin(const std::vector<NaxVector>& points) {
    OriginBox box;
    for (const NaxVector& point : points) {
        const double p[3] = {point.x, point.y, point.z};
        box.add(p);
    }
    return box.origin();
}
