#include "tools/point_reloader.h"

#include <algorithm>
#include <cmath>

#include "data/io/bin_input_file.h"
#include "data/points/real_p_array.h"
#include "frame/iptr.h"
#include "frame/query_context.h"
#include "geometry/matrix4.h"
#include "host_api/inax_points.h"
#include "host_api/nax_points_info.h"
#include "runtime/bit_vector.h"
#include "tools/point_reload_sampler.h"
#include "tools/point_tool_frame.h"

bool PointReloader::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IPointReloader*>(this),
                              IPointReloader::kInterfaceName);
}

bool PointReloader::attach(INaxPoints* points) {
    INaxPoints* found = pointsToAttach(points_, points);
    if (!found) return false;
    points_ = found;
    return true;
}

int PointReloader::keptCount(double fraction, int live, int atLeast) {
    if (fraction >= 1.0) return live;
    // A positive share never empties an object: at least one point stays.
    const auto share = static_cast<int>(std::llround(fraction * live));
    const int keep = fraction > 0.0 && live > 0 ? std::max(share, 1) : share;
    return std::min(std::max(keep, atLeast), live);
}

void PointReloader::thinTo(INaxPoints& points, double fraction, int atLeast) {
    if (fraction >= 1.0) return;
    const int n = points.pointCount();
    BitVector kept = livePoints(points);
    const int live = kept.getNumSet();
    const int keep = keptCount(fraction, live, atLeast);
    if (keep >= live) return;
    kept.reduceTo(keep);
    BitVector deleted(n + 1);
    deleted.setAll(n);
    deleted.andNot(kept);
    deleted.recountNumSet();
    points.deletedBits()->swap(deleted);
}

bool PointReloader::reload(double fraction, int keepAttributes) {
    if (!points_ || std::isnan(fraction) || fraction < 0.0) return false;
    // The object's share of the points asked for: the share of its file's
    // points. When that is at least what the object holds, a reload is
    // asked to bring points back, and it ends with no fewer than it holds.
    const int live = points_->liveCount();
    const double wanted = fraction * points_->fullDataInfo().fullPointCount;
    const int atLeast = wanted >= live - 0.5 ? live : 0;
    if (points_->canReload() && points_->info()->sampleRatio() != 1.0)
        return reloadFromSource(fraction, keepAttributes != 0, atLeast);
    if (points_->historyEnabled()) recordPointHistoryState(points_, IPointHistoryState::kAllParts);
    if (!keepAttributes) points_->clearAttributes();
    points_->clearSelection();
    thinTo(*points_, fraction, atLeast);
    // A thinning is a sampling: the ratio follows, so that a later reload
    // brings the points back from the file.
    scaleSampleRatio(*points_, live);
    points_->pointsChanged();
    return true;
}

bool PointReloader::reloadFromSource(double fraction, bool keepAttributes, int atLeast) {
    // An unset box (no resolution, or no box) would give cells that hold
    // none of the file's points, and every point would be deleted.
    const NaxReloadBox stored = points_->info()->reloadBox();
    if (stored.resolution < 1 || stored.box.isEmpty()) return false;
    IPtr<INaxPoints> fresh = newHostObject<INaxPoints>();
    if (!fresh) return false;
    {
        BinInputFile file(points_->sourcePath().pathWithDriveRoot());
        const bool read = file.isGood() && fresh->readFrom(file);
        file.close();
        if (!read) return false;
    }

    // The file's points are in the frame of the file: the cells the object
    // occupies are found there, on a copy of the object when it is placed
    // elsewhere, so that the object itself is left alone until the reload
    // is sure to go ahead.
    const Matrix4 placement = points_->info()->transform();
    const bool placed = !placement.isIdentity();
    IPtr<INaxPoints> inFileFrame;
    if (placed) {
        inFileFrame = IPtr<INaxPoints>(points_->copy());
        if (!inFileFrame) return false;
        inFileFrame->applyTransform(placement.inverse(), 1);
    }
    int inCells = 0;
    {
        PointReloadSampler sampler;
        sampler.attach(placed ? inFileFrame.get() : points_);
        ReloadBox box;
        for (int a = 0; a < 3; ++a) {
            box.min[a] = stored.box.min[a];
            box.max[a] = stored.box.max[a];
        }
        box.resolution = stored.resolution;
        sampler.setBoxAndResolution(box);
        sampler.markOccupiedCells();
        const RealPArray* read = fresh->positions();
        BitVector* deleted = fresh->deletedBits();
        const int n = read->size();
        for (int i = 1; i <= n; ++i) {
            if (sampler.isCellOccupied(read->point(i))) {
                deleted->clear(i);
                ++inCells;
            } else {
                deleted->set(i);
            }
        }
        deleted->recountNumSet();
    }
    inFileFrame.release();
    // A reload asked to bring points back that would end with no more
    // points than the object holds (its file holds no more in the cells the
    // object occupies) has nothing to bring back: the object stays.
    if (atLeast > 0 && keptCount(fraction, inCells, atLeast) <= points_->liveCount()) return true;

    if (points_->historyEnabled()) recordPointHistoryState(points_, IPointHistoryState::kAllParts);
    points_->clearSelection();
    copyProgressSettings(*points_, fresh.get());
    if (!keepAttributes) points_->clearAttributes();
    points_->assignFrom(fresh.get());
    if (keepAttributes) points_->copyAttributesFrom(fresh.get());
    thinTo(*points_, fraction, atLeast);
    // The object now holds this share of the file's points in its cells:
    // all of them is a complete object again, whose later edits a reload
    // keeps.
    const int kept = points_->liveCount();
    points_->info()->setSampleRatio(kept >= inCells ? 1.0 : static_cast<double>(kept) / inCells);
    if (placed) points_->applyTransform(placement, 1);
    points_->update();
    points_->pointsChanged();
    points_->selectionChanged();
    return true;
}
