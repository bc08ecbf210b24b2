/*
 * Puts a cell-based sampler over a point object's complex view. Most calls pass straight through
 * to it, and before attach they do nothing or answer 0. sampleCount runs the whole course by
 * itself: it fits the box, searches for a resolution, marks the cells, samples, and deletes the
 * points not chosen.
 */
#include "tools/point_reload_sampler.h"

#include <algorithm>
#include <cmath>

#include "data/points/real_p_array.h"
#include "frame/query_context.h"
#include "host_api/inax_points.h"
#include "runtime/bit_vector.h"
#include "tools/point_tool_frame.h"

PointReloadSampler::PointReloadSampler() = default;

PointReloadSampler::~PointReloadSampler() = default;

bool PointReloadSampler::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<IPointReloadSampler*>(this),
                              IPointReloadSampler::kInterfaceName);
}

bool PointReloadSampler::attach(INaxPoints* points) {
    if (!points || points_) return false;
    points_ = points;
    sampler_ = std::make_unique<Complex0D_ReloadSampler>(points->complexView());
    return true;
}

void PointReloadSampler::fitBox() {
    if (sampler_) sampler_->fitBox();
}

int PointReloadSampler::setResolution(int r) {
    return sampler_ ? sampler_->setResolution(r) : 0;
}

int PointReloadSampler::markOccupiedCells() {
    return sampler_ ? sampler_->markOccupiedCells() : 0;
}

void PointReloadSampler::sample(int count, BitVector* out) {
    if (sampler_) sampler_->sample(count, out);
}

int PointReloadSampler::isCellOccupied(const NaxVector& point) {
    return sampler_ ? sampler_->isCellOccupied(point) : 0;
}

void PointReloadSampler::getBoxAndResolution(ReloadBox& out) {
    if (sampler_) sampler_->getBoxAndResolution(out);
}

void PointReloadSampler::setBoxAndResolution(const ReloadBox& box) {
    if (sampler_) sampler_->setBoxAndResolution(box);
}

void PointReloadSampler::invalidate() {
    if (points_) points_->invalidate();
}

void PointReloadSampler::sampleCount(int count) {
    // A set whose points are all deleted has no box to fit.
    if (!points_ || !sampler_ || points_->liveCount() <= 0) return;
    // Taken before the deleted bits change, as the ratio at the end is scaled against this count.
    const int before = points_->liveCount();
    const int m = std::max(count, 1);
    sampler_->fitBox();
    int r = std::min(2 * static_cast<int>(std::sqrt(2.0 * m)), kMaxStartResolution);
    sampler_->setResolution(r);
    int k = sampler_->markOccupiedCells();
    while (m < k && r > 1) {
        r /= 2;
        sampler_->setResolution(r);
        k = sampler_->markOccupiedCells();
    }
    // With no occupied cell the division below has no meaning; the deleted bits are still
    // untouched here.
    if (k <= 0) return;
    // Occupied cells are taken to grow with the square of the resolution. For m = 5000 the search
    // starts at 200; if that gives 12000 cells and 100 gives 3200, it stops at 100, and sqrt(5000
    // / 3200) = 1.25 leads to 125.
    sampler_->setResolution(static_cast<int>(std::sqrt(static_cast<double>(m) / k) * r));
    sampler_->markOccupiedCells();
    const int n = points_->positions() ? points_->positions()->size() : 0;
    // Points count from 1, so n points need n + 1 bits.
    BitVector kept(n + 1);
    sampler_->sample(m, &kept);
    // The deleted set is replaced whole, not added to: of five points with 2 and 4 kept, 1, 3 and
    // 5 end up deleted.
    BitVector deleted(n + 1);
    deleted.setAll(n);
    deleted.andNot(kept);
    *points_->deletedBits() = deleted;
    // A sampling as any sampler's: the set's sample ratio follows, so that
    // a reloader knows the points left out can come back from its file.
    scaleSampleRatio(*points_, before);
}
