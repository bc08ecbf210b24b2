/*
 * Finds the closed boundary loops inside a scan's grid and fills them with points taken from a
 * fitted surface. setScan searches the loops; a hole is then filled whole, together with others up
 * to a size, or in two sections after selectHole and splitHole. Each fill floods the empty cells,
 * fits a surface to the points around them and queues the new points. appendPending adds the queue
 * to the scan, and update sorts it, extends the valid mask and searches the holes again. Edges
 * travel as codes: eight times the point number plus three low bits.
 */
#include "grid/grid_hole_filler.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "data/grid/inax_grid_array.h"
#include "data/points/real_p_array.h"
#include "frame/query_context.h"
#include "grid/grid_point_colours.h"
#include "host_api/iscan.h"
#include "host_api/itq_nurb_surface.h"
#include "runtime/stack_bv.h"

namespace {

// The upper bound on the rings of points around a hole that a fit takes in, however long the loop
// is.
constexpr int kMaxRings = 5;

// The members of `from` copied into `to` (emptied first).
void copyEdges(IGrid_EdgeSet& from, IGrid_EdgeSet& to) {
    // Clearing the target first would empty the source if both were the same set.
    if (&from == &to) return;
    to.clear();
    // Codes below 8 would belong to point 0, which is no point, so a smaller result ends the walk.
    for (int e = from.edgeAfter(0); e >= 8; e = from.edgeAfter(e))
        to.add(e);
}

// The ring count grows with the square root of the loop length and is cut to a whole number. With
// factor 0.3, 10 edges give 0 rings, 150 edges give 3, and 400 edges would give 6 but are held at
// 5.
int ringsFor(int edges, double factor) {
    return std::min(kMaxRings, static_cast<int>(std::sqrt(static_cast<double>(edges)) * factor));
}

}  // namespace

Grid_HoleFiller::Grid_HoleFiller()
    : holeEdges_(newHostObject<IGrid_EdgeSet>()),
      boundaryEdges_(newHostObject<IGrid_EdgeSet>()),
      sectionA_(newHostObject<IGrid_EdgeSet>()),
      sectionB_(newHostObject<IGrid_EdgeSet>()) {}

Grid_HoleFiller::~Grid_HoleFiller() = default;

bool Grid_HoleFiller::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IGrid_HoleFiller*>(this),
                              IGrid_HoleFiller::kInterfaceName) ||
           Grid_Modifier::queryInterface(name, context, this, flag);
}

bool Grid_HoleFiller::setScan(INaxUnknown* scan, BitVector* carryA, BitVector* carryB) {
    // Without the host's edge sets the filler can hold no holes.
    if (!holeEdges_ || !boundaryEdges_ || !sectionA_ || !sectionB_) return false;
    if (!bindScan(scan)) return false;
    // The mask has to be set before searchHoles, which takes the boundary from it. It is the
    // scan's own set, and update later changes it in place.
    validMask_ = scan_->validPoints();
    carryA_ = carryA;
    carryB_ = carryB;
    searchHoles();
    takeScanProgress();
    return true;
}

bool Grid_HoleFiller::addSelections(DynArray<BitVector*>* sets) {
    if (!scan_) return false;
    for (int k = 1; sets && k <= sets->count(); ++k) {
        BitVector* set = (*sets)[k];
        // The two carry sets are in update's list already, so they are kept from being listed
        // there a second time.
        if (set && set != carryA_ && set != carryB_) extraSelections_.push(set);
    }
    return true;
}

// ---- holes and loops -----------------------------------------------------------

void Grid_HoleFiller::searchHoles() {
    gridUtil_.release();
    gridUtil_ = freshGridUtil(validMask_);
    boundaryEdges_->clear();
    holeEdges_->clear();
    if (!gridUtil_) return;
    gridUtil_->boundaryEdges(*boundaryEdges_, nullptr);
    copyEdges(*boundaryEdges_, *holeEdges_);
    // The walk uses its own copy because the loop takes edges out of holeEdges_ as it goes.
    // Striking a whole loop from the copy makes each loop come up once.
    IPtr<IGrid_EdgeSet> walk(holeEdges_->copy());
    for (int e = walk->nextEdge(); e >= 8; e = walk->edgeAfter(e)) {
        const IterStack<int> loop = loopOf(e);
        if (loop.count() == 0) {
            walk->remove(e);  // on no loop: never met again
            continue;
        }
        int highest = 0;
        for (int k = 1; k <= loop.count(); ++k)
            highest = std::max(highest, loop[k]);
        // The largest code belongs to the highest-numbered point of the loop, and its direction
        // bits decide. A largest code of 56 or 57 (point 7, direction 0) keeps the loop as a hole;
        // 58 (direction 1) marks it as an outer border and removes it from the holes. The test
        // depends on how the points are numbered, and update runs it after the sort.
        const bool outer = (highest & 6) != 0;
        for (int k = 1; k <= loop.count(); ++k) {
            if (outer) holeEdges_->remove(loop[k]);
            walk->remove(loop[k]);
        }
    }
}

// An empty result means that the edge lies on no loop or that there is no grid utility; callers
// test the count before using it. Items are numbered from 1.
IterStack<int> Grid_HoleFiller::loopOf(int edge) {
    IterStack<int> loop(11);
    if (gridUtil_) gridUtil_->traceLoop(edge, loop);
    return loop;
}

BitVector Grid_HoleFiller::supportOf(const IterStack<int>& edges, int rings) {
    // The rings a boundary selector's grow adds (every valid point with a
    // member beside it in its row or column), found from the members'
    // neighbours rather than by a walk over the whole grid.
    BitVector support;
    // Only the points added last are kept here, so each pass looks outward from the newest ring. A
    // point with several loop edges enters once: codes 40 and 42 both give point 5.
    std::vector<int> ring;
    for (int k = 1; k <= edges.count(); ++k)
        if (!support.testAndSet(edges.item(k) / 8)) ring.push_back(edges.item(k) / 8);
    for (int r = 0; r < rings; ++r) {
        std::vector<int> next;
        for (int q : ring)
            for (int d = 0; d < 4; ++d) {
                const int p = scan_->neighbour(q, d, 0);
                if (p > 0 && !support.isSet(p)) next.push_back(p);
            }
        for (int p : next)
            support.set(p);
        // Membership is set only after the pass, so a point beside two ring members is listed
        // twice. Without this step the duplicates would be expanded again in the next pass.
        std::sort(next.begin(), next.end());
        next.erase(std::unique(next.begin(), next.end()), next.end());
        ring.swap(next);
    }
    return support;
}

bool Grid_HoleFiller::cellInGrid(int row, int column) const {
    return row >= grid_->rowMin() && row <= grid_->rowMax() && column >= grid_->colMin() &&
           column <= grid_->colMax();
}

// Numbers the cells row by row from 0. With first row 2, first column 3 and 10 columns, cell (4,
// 5) gets 5 + 2 * 10 - 3 = 22. Keys are unique only for cells within the grid bounds, which
// floodHole checks before it forms them.
int Grid_HoleFiller::cellKey(int row, int column) const {
    return column + (row - grid_->rowMin()) * grid_->columnCount() - grid_->colMin();
}

// A signed distance in grid steps, since fillSection scales the line's normal to length 1. It is
// measured half a step past the given row and column, so cutLine_ must be set before a flood with
// Side::Positive.
double Grid_HoleFiller::cutDistance(int row, int column) const {
    return (row + 0.5) * cutLine_[0] + (column + 0.5) * cutLine_[1] - cutLine_[2];
}

// Collects the empty cells reachable from the cell the edge faces, stepping in the four grid
// directions. Valid points stop the flood, and with Side::Positive the cut line does too. The
// answer is false, with cells empty, when the flood reaches the grid's border, because such a
// region is not enclosed.
bool Grid_HoleFiller::floodHole(int edge, Side side, std::vector<Cell>& cells) {
    cells.clear();
    if (grid_->isIndexInvalid()) grid_->buildIndex();
    const int start = edge / 8;
    if (start < 1 || start > grid_->size()) return false;
    const NaxGridPoint origin = grid_->at(start);
    // Code 43 is 5 * 8 + 3, so it names point 5 and direction 1; the lowest bit plays no part
    // here.
    const int direction = (edge & 7) / 2;
    const Cell first{origin.row + kGridRowStep[direction], origin.col + kGridColumnStep[direction]};
    if (!cellInGrid(first.row, first.column)) return false;
    if (side == Side::Positive && cutDistance(first.row, first.column) < 0) return false;
    std::vector<Cell> found;
    std::vector<Cell> stack;
    StackBV visited;
    visited.set(cellKey(first.row, first.column));
    found.push_back(first);
    stack.push_back(first);
    while (!stack.empty()) {
        const Cell c = stack.back();
        stack.pop_back();
        // Leaving at the border also guarantees that the four neighbours below lie inside the
        // grid, where their keys are unique.
        if (c.row <= grid_->rowMin() || c.row >= grid_->rowMax() || c.column <= grid_->colMin() ||
            c.column >= grid_->colMax())
            return false;
        for (int d = 0; d < 4; ++d) {
            const Cell n{c.row + kGridRowStep[d], c.column + kGridColumnStep[d]};
            if (side == Side::Positive && cutDistance(n.row, n.column) < 0) continue;
            const int key = cellKey(n.row, n.column);
            if (visited.isSet(key)) continue;
            // Only points in the valid mask block the way; a cell whose point is not valid is
            // flooded like an empty one.
            if (scan_->hasPointAt(NaxGridPoint(n.row, n.column), validMask_) != 0) continue;
            visited.set(key);
            found.push_back(n);
            stack.push_back(n);
        }
    }
    // Cells that already hold a point, though not a valid one, are dropped here so that no second
    // point is made for them. The list can therefore be empty although the flood succeeded.
    for (const Cell& c : found)
        if (scan_->hasPointAt(NaxGridPoint(c.row, c.column), nullptr) == 0) cells.push_back(c);
    return true;
}

// Marks the quads along a loop that is being filled and takes its edges off both edge sets. It
// looks up neighbours by current point numbers, so it has to run before the new points are sorted
// in.
void Grid_HoleFiller::closeLoop(const IterStack<int>& edges) {
    for (int k = 1; k <= edges.count(); ++k) {
        const int code = edges.item(k) & ~1;
        const int a = scan_->edgePoint(code);
        int q = 0, d = 0, e2 = 0;
        // Each case finds the quad beside the edge, with q as its corner of lowest row and column,
        // the one that names the quad. In the default case, a at (4, 7) gives d at (4, 6) and q at
        // (3, 6), the quad of rows 3 to 4 and columns 6 to 7.
        switch (code & 7) {
            case 0:
                q = scan_->prevRowNeighbour(a, 0);
                e2 = scan_->nextColumnNeighbour(q, 0);
                d = q;
                break;
            case 2:
                d = scan_->nextColumnNeighbour(a, 0);
                e2 = scan_->nextRowNeighbour(d, 0);
                q = a;
                break;
            case 4:
                d = scan_->nextRowNeighbour(a, 0);
                e2 = scan_->prevColumnNeighbour(d, 0);
                q = scan_->prevColumnNeighbour(a, 0);
                break;
            default:
                d = scan_->prevColumnNeighbour(a, 0);
                q = scan_->prevRowNeighbour(d, 0);
                e2 = q;
                break;
        }
        // A corner that was not found leaves the quad unmarked.
        if (a > 0 && q > 0 && d > 0 && e2 > 0) borderQuads_.set(q);
    }
    for (int k = 1; k <= edges.count(); ++k) {
        holeEdges_->remove(edges.item(k));
        boundaryEdges_->remove(edges.item(k));
    }
}

// ---- filling -------------------------------------------------------------------

bool Grid_HoleFiller::fitAndFill(const BitVector& support, const std::vector<Cell>& cells,
                                 const std::vector<GridConstraint>* constraints) {
    Grid_NurbsUtil nurbs(scan_, validMask_);
    int minRow = 0, rowLimit = 0, minColumn = 0, columnLimit = 0;
    IPtr<ITQNurbSurface> surface =
        nurbs.fitSurface(support, minRow, rowLimit, minColumn, columnLimit, false, constraints);
    if (!surface) return false;
    IPtr<ITQNurbSurface> colourSurface;
    int cMinRow = 0, cRowLimit = 0, cMinColumn = 0, cColumnLimit = 0;
    // The colours are fitted as a second surface over the same support. Its own bounds go unused:
    // both surfaces are evaluated at the s and t worked out from the first one's bounds.
    if (colouredArray(points_))
        colourSurface = nurbs.fitSurface(support, cMinRow, cRowLimit, cMinColumn, cColumnLimit,
                                         true, constraints);
    // Held as doubles so that the divisions below keep their fraction: with rows from 10 to a
    // limit of 20, row 13 gives s = 0.3.
    const double rowSpan = rowLimit - minRow;
    const double columnSpan = columnLimit - minColumn;
    for (auto it = cells.rbegin(); it != cells.rend(); ++it) {
        const double s = (it->row - minRow) / rowSpan;
        const double t = (it->column - minColumn) / columnSpan;
        PendingPoint made{*it, NaxVector(), {0, 0, 0}, false};
        NaxVector normal;
        surface->evaluate(s, t, made.position, normal);
        if (colourSurface) {
            NaxVector rgb;
            colourSurface->evaluate(s, t, rgb, normal);
            // A fitted surface can swing beyond the values it was fitted to, so each channel is
            // brought back into 0 to 1.
            made.rgb[0] = std::clamp(rgb.x, 0.0, 1.0);
            made.rgb[1] = std::clamp(rgb.y, 0.0, 1.0);
            made.rgb[2] = std::clamp(rgb.z, 0.0, 1.0);
            made.coloured = true;
        }
        // Points are queued rather than added at once, so point numbers and edge codes stay as
        // they are while fillHoles goes on to further loops.
        pending_.push_back(made);
    }
    return true;
}

void Grid_HoleFiller::appendPending() {
    if (pending_.empty()) return;
    RealPArray* colours = colouredArray(points_);
    for (const PendingPoint& made : pending_) {
        // The point array and the grid grow together, one cell for each point, so that a number
        // means the same point in both.
        const int p = points_->append(made.position);
        if (colours && made.coloured) colours->setColorDoubles(p, made.rgb);
        filledPoints_.set(p);
        grid_->append(NaxGridPoint(made.cell.row, made.cell.column));
        grid_->setIndexInvalid(false);
    }
    grid_->setIndexInvalid(true);
    pending_.clear();
}

// The flood comes before closeLoop, so a region that is not enclosed leaves the edge sets as they
// were. With no cells left to fill, closing the loop is the whole job and counts as success.
bool Grid_HoleFiller::fillLoop(int edge) {
    const IterStack<int> loop = loopOf(edge);
    if (loop.count() == 0) return false;
    const BitVector support = supportOf(loop, ringsFor(loop.count(), 0.3));
    std::vector<Cell> cells;
    if (!floodHole(edge, Side::Any, cells)) return false;
    closeLoop(loop);
    if (cells.empty()) return true;
    return fitAndFill(support, cells, nullptr);
}

bool Grid_HoleFiller::fillHole(int edge) {
    if (!scan_) return false;
    const bool filled = fillLoop(edge);
    // Both steps run after a failed fill too. The sort in update can renumber the points, so edge
    // codes a caller kept from before may no longer fit.
    appendPending();
    update();
    return filled;
}

// Fills the loops of at most maximumEdges edges. A first walk counts them to give the progress a
// total, and a second one fills them. Adding points and sorting wait until the end, so the codes
// in the second walk hold throughout.
void Grid_HoleFiller::fillHoles(int maximumEdges) {
    if (!scan_) return;
    beginReport();
    int counted = 0;
    {
        IPtr<IGrid_EdgeSet> walk(holeEdges_->copy());
        for (int e = walk->nextEdge(); e >= 8; e = walk->edgeAfter(e)) {
            const IterStack<int> loop = loopOf(e);
            walk->remove(e);
            for (int k = 1; k <= loop.count(); ++k)
                walk->remove(loop.item(k));
            if (loop.count() > 0 && loop.count() <= maximumEdges) ++counted;
        }
    }
    // A fresh copy, because the first was used up by counting and fillLoop removes edges from
    // holeEdges_ during this walk.
    IPtr<IGrid_EdgeSet> walk(holeEdges_->copy());
    int handled = 0;
    for (int e = walk->nextEdge(); e >= 8; e = walk->edgeAfter(e)) {
        const IterStack<int> loop = loopOf(e);
        walk->remove(e);
        if (loop.count() > 0 && loop.count() <= maximumEdges) {
            // The result is not looked at: a loop that could not be filled still counts as
            // handled.
            fillLoop(e);
            ++handled;
        }
        for (int k = 1; k <= loop.count(); ++k)
            walk->remove(loop.item(k));
        // A report answered false stops further loops, but those already fitted are still added
        // below.
        if (counted > 0 && !report(handled, counted)) break;
    }
    appendPending();
    update();
    endReport();
}

// Brings everything that refers to point numbers back in step after a fill. The order matters:
// sort, rebuild the index, extend the valid mask with the neighbours found through that index, and
// search the holes from the finished mask.
void Grid_HoleFiller::update() {
    DynArray<BitVector*> sets(5 + extraSelections_.count());
    sets.push(carryA_);
    sets.push(carryB_);
    sets.push(&filledPoints_);
    sets.push(&borderQuads_);
    for (int k = 1; k <= extraSelections_.count(); ++k)
        sets.push(extraSelections_[k]);
    NaxMM::IntArray* permutation = nullptr;
    INaxUnknown* remapping = nullptr;
    scan_->sortByGrid(&sets, &permutation, &remapping);
    // The permutation and the remapping are handed over by the sort and released when these
    // holders go.
    std::unique_ptr<NaxMM::IntArray> heldPermutation(permutation);
    IPtr<INaxUnknown> heldRemapping(remapping);
    if (permutation) {
        holeEdges_->remap(*permutation);
        boundaryEdges_->remap(*permutation);
    }
    grid_->setIndexInvalid(true);
    grid_->buildIndex();
    // A new point is a corner of up to four quads, each named by its corner of lowest row and
    // column. For a point at (5, 7) the mask gains (5, 7), (5, 6), (4, 7) and (4, 6), as far as
    // those points exist.
    filledPoints_.forEachMember(1, [&](int t) {
        validMask_->set(t);
        const int left = scan_->prevColumnNeighbour(t, 1);
        const int up = scan_->prevRowNeighbour(t, 1);
        if (left > 0) validMask_->set(left);
        if (up > 0) validMask_->set(up);
        if (left > 0) {
            const int corner = scan_->prevRowNeighbour(left, 1);
            if (corner > 0) validMask_->set(corner);
        }
        return true;
    });
    *validMask_ |= borderQuads_;
    validMask_->clear(0);
    // The sections hold codes from before the sort, so they are emptied; selectHole has to be
    // called again before another section can be filled.
    sectionA_->clear();
    sectionB_->clear();
    grid_->buildIndex();
    BitVector withData;
    // Takes points without data out of the mask again, whichever step above put them in.
    scan_->pointsWithData(withData);
    *validMask_ &= withData;
    searchHoles();
}

// ---- selecting and splitting ---------------------------------------------------------

void Grid_HoleFiller::setHoleEdges(IGrid_EdgeSet* edges) {
    // The edges are copied, so the caller's set stays separate. The choice lasts until the next
    // update, whose search builds the hole edges anew.
    if (scan_ && edges) copyEdges(*edges, *holeEdges_);
}

void Grid_HoleFiller::setBoundaryEdges(IGrid_EdgeSet* edges) {
    if (scan_ && edges) copyEdges(*edges, *boundaryEdges_);
}

// Takes the loop off the hole edges only; the boundary edges keep it, and the search after the
// next fill can list it again.
void Grid_HoleFiller::ignoreHole(int edge) {
    if (!scan_) return;
    const IterStack<int> loop = loopOf(edge);
    for (int k = 1; k <= loop.count(); ++k)
        holeEdges_->remove(loop.item(k));
}

// Puts the whole loop into the first section and remembers the edge, whose point becomes one end
// of the cut if splitHole follows.
void Grid_HoleFiller::selectHole(int edge) {
    if (!scan_) return;
    sectionA_->clear();
    sectionB_->clear();
    const IterStack<int> loop = loopOf(edge);
    for (int k = 1; k <= loop.count(); ++k)
        sectionA_->add(loop.item(k));
    selectedEdge_ = edge;
}

bool Grid_HoleFiller::splitHole(int edge) {
    if (!scan_) return false;
    const int p1 = scan_->edgePoint(selectedEdge_);
    const int p2 = scan_->edgePoint(edge);
    // A cut needs two different points; the present selection is left untouched here.
    if (p1 == p2) return false;
    sectionA_->clear();
    sectionB_->clear();
    const IterStack<int> loop = loopOf(edge);
    bool second = false;
    // Each edge is added before its point is tested, so the edge at a split point ends the current
    // section. With edges at points 5, 6, 7, 8 and splits at 6 and 8, the walk from the end puts 8
    // and 5 in the first section, 7 and 6 in the second.
    for (int k = loop.count(); k >= 1; --k) {
        const int e = loop.item(k);
        (second ? sectionB_ : sectionA_)->add(e);
        const int p = scan_->edgePoint(e);
        if (p == p1 || p == p2) second = !second;
    }
    if (sectionA_->size() > 0 && sectionB_->size() > 0) {
        splitEdge_ = edge;
        return true;
    }
    // One side came out empty, so the whole loop is selected again as before the attempt.
    selectHole(selectedEdge_);
    return false;
}

bool Grid_HoleFiller::isInSelectedHole(int edge) {
    if (!scan_ || edge < 8) return false;
    // Codes that differ only in the lowest bit count as the same edge, so both forms are looked
    // up.
    return sectionA_->contains(edge & ~1) || sectionA_->contains(edge | 1);
}

IGrid_EdgeSet* Grid_HoleFiller::sectionEdges(bool second) {
    if (!scan_) return nullptr;
    // The filler keeps ownership of the set, and its content changes with the next selection,
    // split or fill.
    return second ? sectionB_.get() : sectionA_.get();
}

// Fills the section that holds the edge, up to the straight cut between the two split points. It
// needs a preceding splitHole, which supplies the second point. Once the cut has been looked at,
// update runs on success and failure alike and empties both sections.
bool Grid_HoleFiller::fillSection(int edge) {
    if (!scan_ || edge < 8) return false;
    const auto holds = [edge](IGrid_EdgeSet& set) {
        return set.contains(edge & ~1) || set.contains(edge | 1);
    };
    IGrid_EdgeSet* section = holds(*sectionA_)   ? sectionA_.get()
                             : holds(*sectionB_) ? sectionB_.get()
                                                 : nullptr;
    if (!section) return false;
    IterStack<int> edges(section->size() + 1);
    for (int e = section->edgeAfter(0); e >= 8; e = section->edgeAfter(e))
        edges.push(e);
    // The smaller factor takes in fewer rings than for a whole hole: 150 edges give 2 here instead
    // of 3.
    const BitVector support = supportOf(edges, ringsFor(edges.count(), 0.2));

    // The cut line through the two split points, the section on its
    // positive side.
    const int q1 = scan_->edgePoint(selectedEdge_);
    const int q2 = scan_->edgePoint(splitEdge_);
    const NaxGridPoint c1 = grid_->at(q1);
    const NaxGridPoint c2 = grid_->at(q2);
    const double r1 = c1.row, k1 = c1.col, r2 = c2.row, k2 = c2.col;
    const double length = std::hypot(k1 - k2, r2 - r1);
    // Written as a negation so that a length that is not a number is caught along with 0, before
    // it is used as a divisor.
    if (!(length > 0)) {
        update();
        return false;
    }
    // For split points at (4, 2) and (4, 8) the length is 6 and the line becomes (-1, 0, -4). Row
    // 3 then has distance 0.5 and row 4 has -0.5, so rows up to 3 are on the positive side.
    cutLine_[0] = (k1 - k2) / length;
    cutLine_[1] = (r2 - r1) / length;
    cutLine_[2] = cutLine_[1] * k1 + cutLine_[0] * r1;
    double farthest = 0;
    for (int k = 1; k <= edges.count(); ++k) {
        const NaxGridPoint c = grid_->at(edges.item(k) / 8);
        const double d = cutDistance(c.row, c.col);
        if (std::fabs(d) > std::fabs(farthest)) farthest = d;
    }
    // The section's farthest point decides the side. In the example above, a section reaching down
    // to row 7 has -3.5 there; turning the signs makes that 3.5, and the flood then takes rows
    // from 4 on.
    if (farthest < 0)
        for (double& x : cutLine_)
            x = -x;

    std::vector<Cell> cells;
    bool filled = false;
    if (floodHole(edge, Side::Positive, cells)) {
        closeLoop(edges);
        filled = true;
        if (!cells.empty()) {
            double p1[3], p2[3];
            points_->getDoubles(q1, p1);
            points_->getDoubles(q2, p2);
            const NaxVector P1(p1[0], p1[1], p1[2]), P2(p2[0], p2[1], p2[2]);
            // Two samples for each grid step: a cut of length 6 gives 12 steps and 13 constraints,
            // running from the second split point at f = 0 to the first at f = 1. They go into the
            // fit to tie the surface to the straight line between the two points.
            const int steps = static_cast<int>(2 * length);
            std::vector<GridConstraint> cut;
            for (int k = 0; k <= steps; ++k) {
                const double f = steps > 0 ? static_cast<double>(k) / steps : 0.0;
                cut.push_back(
                    {P1 * f + P2 * (1 - f), f * r1 + (1 - f) * r2, f * k1 + (1 - f) * k2});
            }
            filled = fitAndFill(support, cells, &cut);
        }
    }
    appendPending();
    update();
    return filled;
}
