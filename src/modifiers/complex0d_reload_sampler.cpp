#include "modifiers/complex0d_reload_sampler.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/points/real_p_array.h"

namespace {

// The box is widened by this share of its largest side on every side.
constexpr double kWidening = 0.00001;

double coordinate(const NaxVector& p, int axis) {
    return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
}

}  // namespace

Complex0D_ReloadSampler::Complex0D_ReloadSampler(IComplex0D* input) : Complex0D_Modifier(input) {}

Complex0D_ReloadSampler::~Complex0D_ReloadSampler() = default;

void Complex0D_ReloadSampler::fitBox() {
    for (int a = 0; a < 3; ++a) {
        boxMin_[a] = std::numeric_limits<double>::max();
        boxMax_[a] = -std::numeric_limits<double>::max();
    }
    if (workingSelection_ && inPoints_) {
        workingSelection_->forEachMember(0, [&](int d) {
            const NaxVector p = inPoints_->point(d);
            for (int a = 0; a < 3; ++a) {
                boxMin_[a] = std::min(boxMin_[a], coordinate(p, a));
                boxMax_[a] = std::max(boxMax_[a], coordinate(p, a));
            }
            return true;
        });
    }
    boxSize_ =
        std::max({boxMax_[0] - boxMin_[0], boxMax_[1] - boxMin_[1], boxMax_[2] - boxMin_[2]});
    inflateBox();
}

void Complex0D_ReloadSampler::inflateBox() {
    const double m = boxSize_ * kWidening;
    for (int a = 0; a < 3; ++a) {
        boxMin_[a] -= m;
        boxMax_[a] += m;
    }
    // L is the widened box's largest side, as setBoxAndResolution finds it
    // from the stored corners: a stored box gives the same cells.
    boxSize_ += 2.0 * m;
}

int Complex0D_ReloadSampler::setResolution(int r) {
    resolution_ = r > 0 ? std::min(r, kMaxResolution) : 1;
    return updateCells();
}

int Complex0D_ReloadSampler::setBoxAndResolution(const ReloadBox& box) {
    for (int a = 0; a < 3; ++a) {
        boxMin_[a] = box.min[a];
        boxMax_[a] = box.max[a];
    }
    boxSize_ =
        std::max({boxMax_[0] - boxMin_[0], boxMax_[1] - boxMin_[1], boxMax_[2] - boxMin_[2]});
    // A stored resolution is clamped like a new one: 0 would divide by zero
    // and a huge one overflow the cell count.
    return setResolution(box.resolution);
}

ReloadBox& Complex0D_ReloadSampler::getBoxAndResolution(ReloadBox& out) const {
    for (int a = 0; a < 3; ++a) {
        out.min[a] = boxMin_[a];
        out.max[a] = boxMax_[a];
    }
    out.resolution = resolution_;
    return out;
}

int Complex0D_ReloadSampler::updateCells() {
    if (!(boxSize_ > 0.0) || !std::isfinite(boxSize_)) {
        cellSize_ = 1.0;
        cellCount_[0] = cellCount_[1] = cellCount_[2] = 1;
        return 1;
    }
    cellSize_ = boxSize_ / resolution_;
    for (int a = 0; a < 3; ++a) {
        const double cells = std::ceil((boxMax_[a] - boxMin_[a]) / cellSize_);
        // Every extent is at most L, so a count passes the resolution only by
        // rounding; at least one cell along a flat axis.
        cellCount_[a] = static_cast<int>(std::clamp(cells, 1.0, kMaxResolution + 1.0));
    }
    return cellCount_[2];
}

long long Complex0D_ReloadSampler::cellOf(const NaxVector& p) const {
    long long index[3];
    for (int a = 0; a < 3; ++a) {
        const double t = (coordinate(p, a) - boxMin_[a]) / cellSize_;
        if (!(t >= 0.0) || !(t < cellCount_[a])) return -1;  // NaN too
        index[a] = static_cast<long long>(t);
        if (index[a] >= cellCount_[a]) return -1;
    }
    return index[0] + cellCount_[0] * (index[1] + cellCount_[1] * index[2]);
}

int Complex0D_ReloadSampler::markOccupiedCells() {
    occupied_.clearAll();
    if (workingSelection_ && inPoints_) {
        workingSelection_->forEachMember(0, [&](int d) {
            const long long e = cellOf(inPoints_->point(d));
            if (e >= 0) occupied_.set(static_cast<int>(e));
            return true;
        });
    }
    return occupied_.getNumSet();
}

void Complex0D_ReloadSampler::sample(int target, BitVector* out) {
    const int b = occupied_.getNumSet();
    if (b == 0 || !out || !workingSelection_ || !inPoints_) return;
    const long long extra = static_cast<long long>(workingSelection_->getNumSet()) - b;
    long long accumulator = extra / 2;
    BitVector seen(10);
    workingSelection_->forEachMember(0, [&](int d) {
        const long long e = cellOf(inPoints_->point(d));
        if (e < 0) return true;  // outside a stored box: no cell
        const int cell = static_cast<int>(e);
        if (!seen.isSet(cell)) {
            seen.set(cell);
            out->set(d);
            return true;
        }
        if (extra <= 0) return true;
        accumulator += static_cast<long long>(target) - b;
        if (accumulator >= extra) {
            out->set(d);
            accumulator -= extra;
        }
        return true;
    });
}

int Complex0D_ReloadSampler::isCellOccupied(const NaxVector& p) const {
    const long long e = cellOf(p);
    return e >= 0 && occupied_.isSet(static_cast<int>(e)) ? 1 : 0;
}
