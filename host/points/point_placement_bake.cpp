/*
 * Moves a point object's data by a matrix and records the change as one undoable step. The new
 * arrays are built beside the old ones, put into a step object and brought in by that step's first
 * swap, so that the bake, its undo and its redo share one path. The step then goes into the
 * history and the edit mark is set behind it.
 */
#include "host/points/point_placement_bake.h"

#include <utility>

#include "data/grid/nax_scan_line_array.h"
#include "data/points/typed_p_arrays.h"
#include "frame/query_context.h"
#include "host/io/cloud_placement.h"
#include "host/points/stand_in_points.h"
#include "tools/held_part.h"

namespace {

// The scan lines with every line's viewing direction turned; null when
// they carry no direction (the object keeps its own).
INaxScanLineArray* turnedLines(INaxScanLineArray* lines, const Matrix4& placement) {
    const NaxScanLineArray* array = lines ? NaxScanLineArray::queryFrom(lines) : nullptr;
    if (!array || array->lineRecordCount() == 0) return nullptr;
    // The cast selects the constructor that takes the interface; the turned directions are then
    // appended one record at a time.
    auto* turned = new NaxScanLineArray(static_cast<const INaxScanLineArray&>(*array));
    for (int k = 1; k <= array->lineRecordCount(); ++k) {
        const NaxScanLineArray::Line record = array->lineRecord(k);
        turned->appendLineDirection(record.line, record.position,
                                    placedDirection(placement, record.direction));
    }
    return turned;
}

}  // namespace

void bakePointPlacement(StandInPoints& points, const Matrix4& placement) {
    if (placement.isIdentity()) return;
    RealPArray* held = points.positions();
    // The copy supplies the size and the colours; the loop then overwrites every position, reading
    // from the untouched original.
    IPtr<RealPArray> positions(new DoublePArray(*held));
    for (int i = 1; i <= positions->size(); ++i) {
        NaxVector p;
        held->get(i, p);
        positions->set(i, placedPoint(placement, p));
    }
    IPtr<RealPArray> normals;
    if (RealPArray* own = points.normals()) {
        // Made with room for all the normals and filled by append, so normal i stays with point i.
        normals = new FloatPArray(own->size());
        for (int i = 1; i <= own->size(); ++i) {
            NaxVector n;
            own->get(i, n);
            normals->append(placedDirection(placement, n));
        }
    }
    IPtr<INaxScanLineArray> lines(turnedLines(points.scanLines(), placement));
    // The factors do not commute in general: the placement stays on the left of the transform held
    // so far.
    const Matrix4 source = placement * points.info()->transform();
    // Without turned lines the object's own are passed, so that the exchange leaves the same lines
    // in place. A null here would take them away.
    IPtr<IHistoryItem> step(
        new PointPlacementBake(&points, positions.get(), normals.get(), points.normalsUsable(),
                               lines ? lines.get() : points.scanLines(), source));
    // This first swap performs the bake itself; until now the object was unchanged.
    step->swap(true);
    points.history().add(step.get());
    // Follows the add, because the mark is the list's length and must include the new step.
    points.history().markEdit();
}

// Takes its own references, so the caller's pointers may go afterwards. Normals cannot be usable
// when there are none.
PointPlacementBake::PointPlacementBake(StandInPoints* points, RealPArray* positions,
                                       RealPArray* normals, bool usable, INaxScanLineArray* lines,
                                       const Matrix4& sourceTransform)
    : points_(points),
      positions_(holdNew(positions)),
      normals_(holdNew(normals)),
      usable_(usable && normals),
      lines_(holdNew(lines)),
      sourceTransform_(sourceTransform) {}

// Releases whichever parts are held at the time: the replaced ones after a bake or redo, the baked
// ones after an undo.
PointPlacementBake::~PointPlacementBake() {
    releaseHeld(positions_);
    releaseHeld(normals_);
    releaseHeld(lines_);
}

bool PointPlacementBake::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IHistoryItem*>(this),
                              IHistoryItem::kInterfaceName);
}

// Afterwards the members hold what the object had, ready for the opposite swap. The missing-part
// check comes first, so a refusal changes nothing.
bool PointPlacementBake::swap(bool) {
    if (!points_ || !positions_) return false;
    // Each array goes with its own colours.
    points_->exchangePositions(positions_, 1);
    points_->exchangeNormals(normals_, usable_);
    points_->exchangeScanLines(lines_);
    NaxPointsInfo& info = *points_->info();
    // The matrix is exchanged by hand, so that data and transform always change together.
    const Matrix4 held = info.transform();
    info.setTransform(sourceTransform_);
    sourceTransform_ = held;
    points_->pointsChanged(true, false, false);
    return true;
}
