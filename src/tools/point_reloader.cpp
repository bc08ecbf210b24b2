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

void PointReloader::thinTo(INaxPoints& points, double fraction) {
    if (fraction >= 1.0) return;
    const int n = points.pointCount();
    BitVector kept = livePoints(points);
    // A positive share never empties an object: at least one point stays.
    const int live = kept.getNumSet();
    const auto share = static_cast<int>(std::llround(fraction * live));
    kept.reduceTo(fraction > 0.0 && live > 0 ? std::max(share, 1) : share);
    BitVector deleted(n + 1);
    deleted.setAll(n);
    deleted.andNot(kept);
    deleted.recountNumSet();
    points.deletedBits()->swap(deleted);
}

bool PointReloader::reload(double fraction, int keepAttributes) {
    if (!points_ || std::isnan(fraction) || fraction < 0.0) return false;
    if (points_->canReload() && points_->info()->sampleRatio() != 1.0)
        return reloadFromSource(fraction, keepAttributes != 0);
    if (points_->historyEnabled()) recordPointHistoryState(points_, IPointHistoryState::kAllParts);
    if (!keepAttributes) points_->clearAttributes();
    points_->clearSelection();
    thinTo(*points_, fraction);
    points_->pointsChanged();
    return true;
}

bool PointReloader::reloadFromSource(double fraction, bool keepAttributes) {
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
    if (points_->historyEnabled()) recordPointHistoryState(points_, IPointHistoryState::kAllParts);
    points_->clearSelection();
    copyProgressSettings(*points_, fresh.get());

    // The file's points are in the frame of the file: the object's points
    // go there too while the cells are compared.
    const Matrix4 placement = points_->info()->transform();
    points_->applyTransform(placement.inverse(), 1);
    {
        PointReloadSampler sampler;
        sampler.attach(points_);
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
            if (sampler.isCellOccupied(read->point(i)))
                deleted->clear(i);
            else
                deleted->set(i);
        }
        deleted->recountNumSet();
    }
    if (!keepAttributes) points_->clearAttributes();
    points_->assignFrom(fresh.get());
    if (keepAttributes) points_->copyAttributesFrom(fresh.get());
    thinTo(*points_, fraction);
    points_->applyTransform(placement, 1);
    points_->update();
    points_->pointsChanged();
    points_->selectionChanged();
    return true;
}
