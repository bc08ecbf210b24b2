/*
 * Finds a rotation axis, a translation direction or a meeting point of two axes for the selected
 * points of an object, from the lines along their normals. A successful attach has to come first:
 * it borrows the positions and the selection, creates the drawing lists and estimates the normals.
 * fit passes these to the solver, draws candidate lines through addLine and addSegment, and turns
 * the solver's kind into outputs. The drawing lists grow from fit to fit until they are cleared.
 */
#include "tools/envel_rot_axis_trans_dir_fitter.h"

#include <algorithm>
#include <cmath>

#include "data/points/nax_vector_array.h"
#include "frame/iptr.h"
#include "frame/query_context.h"
#include "geometry/linear_complex.h"
#include "geometry/motion_solver.h"
#include "host_api/icomplex0d.h"
#include "host_api/inax_points.h"
#include "host_api/inbhd.h"
#include "host_api/ipt_nbhd.h"
#include "modifiers/complex0d_modifier.h"
#include "modifiers/host_object.h"
#include "runtime/bit_vector.h"
#include "tools/point_tool_frame.h"

namespace {

constexpr double kBlue[3] = {0.0, 0.0, 1.0};
// The colours of the three candidate axes a fit draws.
constexpr double kCandidateColors[3][3] = {{0.0, 0.0, 1.0}, {0.0, 1.0, 0.0}, {0.5, 0.5, 0.0}};

IPointRotAxisTransDirFitter::Triple triple(const double* v) {
    return {{v[0], v[1], v[2]}};
}

void store(double* out, const NaxVector& v) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

}  // namespace

EnvelRotAxisTransDirFitter::EnvelRotAxisTransDirFitter() = default;

EnvelRotAxisTransDirFitter::~EnvelRotAxisTransDirFitter() = default;

bool EnvelRotAxisTransDirFitter::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IPointRotAxisTransDirFitter*>(this),
                              IPointRotAxisTransDirFitter::kInterfaceName);
}

bool EnvelRotAxisTransDirFitter::attach(INaxUnknown* object) {
    // positions_ doubles as the mark of a bound fitter, so a second attach after a successful one
    // is refused and leaves lists and normals as they are.
    if (positions_) return false;
    INaxPoints* points = pointsToAttach(nullptr, object);
    if (!points || !points->positions() || !points->selectedBits()) return false;
    positions_ = points->positions();
    selection_ = points->selectedBits();
    segments_ = std::make_unique<IterStack<Segment>>(200);
    points_ = std::make_unique<IterStack<Triple>>(21);
    segmentColors_ = std::make_unique<IterStack<Triple>>(21);
    pointColors_ = std::make_unique<IterStack<Triple>>(21);
    std::copy(kBlue, kBlue + 3, defaultColor_);

    // A normal at every selected point from about 30 neighbours.
    const int n = positions_->size();
    // Zeros come first: unselected points, or all points when there is no neighbourhood list or no
    // fitter, keep a zero normal, and attach still answers true.
    normals_ = std::make_unique<NaxVectorArray>(n + 2);
    normals_->setSize(n + 2);
    for (int i = 0; i <= n + 1; ++i)
        normals_->setXYZ(i, 0.0, 0.0, 0.0);
    {
        Complex0D_Modifier modifier(points->complexView());
        modifier.setFlag(1);
        modifier.buildOctree();
        modifier.setRadiiFromCounts(5, 30, 60, 120);
        IPtNbhd* list = modifier.nbhd(1);
        IPtr<INbhd> fitter = newHostObject<INbhd>();
        if (list && fitter && fitter->bind(list)) {
            selection_->forEachMember(0, [&](int i) {
                if (i <= n) normals_->set(i, fitter->normalOf(i));
                return true;
            });
            // Unbinds the list while the modifier that supplied it still exists; the modifier goes
            // at the end of this block.
            fitter->bind(nullptr);
        }
    }
    NaxVector low;
    NaxVector high;
    if (points->bounds(low, high, 1)) bounds_ = Box3(low, high);
    return true;
}

int EnvelRotAxisTransDirFitter::fit(double* point, double* direction, double* value, int* code,
                                    double tolerance) {
    // Records the solver does not fill stay zero: their segments have zero
    // length at the origin.
    int kind = 0;
    NaxVector directions[6];
    AffineLine axes[6];
    AffineHelical helicals[6];
    double translationValues[6] = {0, 0, 0, 0, 0, 0};
    double axisValues[6] = {0, 0, 0, 0, 0, 0};
    double helicalValues[6] = {0, 0, 0, 0, 0, 0};
    // Stays -1 before a successful attach, and fit then answers -1; addLine adds nothing in that
    // case because there are no lists.
    int n = -1;
    if (positions_ && normals_ && selection_)
        n = solveRotAxisTransDir(*positions_, *normals_, *selection_, &kind, directions, axes,
                                 helicals, translationValues, axisValues, helicalValues, tolerance,
                                 0.1);
    for (int k = 0; k < 3; ++k) {
        double p[3];
        double d[3];
        store(p, helicals[k].axisPoint());
        store(d, helicals[k].direction());
        addLine(p, d, nullptr, kCandidateColors[k]);
    }

    // A failure writes only value and code; point and direction keep what the caller had in them.
    auto fail = [&](int result) {
        if (value) *value = -1.0;
        if (code) *code = result;
        return result;
    };
    if (n < 0) return fail(n);
    if (n == 0) return fail(-100);
    if (n >= 4) return fail(-101);

    const double q1 = translationValues[0];
    const double q2 = translationValues[1];
    const double e1 = axisValues[0];
    const double e2 = axisValues[1];
    // The result tells which outputs are filled, where the caller gave a pointer: 0 the point, 1
    // point and direction, 2 the direction. The code is separate: kinds 1, 10 and 11 give 2, kinds
    // 20 and 21 give 1.
    auto answer = [&](double v, int c, int result) {
        if (value) *value = v;
        if (code) *code = c;
        return result;
    };
    switch (kind) {
        case 1:
            // The cross product is perpendicular to both directions found; the larger of their two
            // values is reported, so it bounds both.
            if (direction) store(direction, directions[0].cross(directions[1]).normalized());
            return answer(std::max(q1, q2), 2, 2);
        case 10:
        case 21:
            if (point) store(point, axes[0].axisPoint());
            if (direction) store(direction, axes[0].direction());
            return answer(e1, kind == 10 ? 2 : 1, 1);
        case 11: {
            const NaxVector d1 = axes[0].direction();
            const NaxVector d2 = axes[1].direction();
            const NaxVector o1 = axes[0].axisPoint();
            const NaxVector o2 = axes[1].axisPoint();
            const double c = dotProduct(d1, d2);
            // The distance between the two lines (of parallel ones, of the
            // second's point from the first).
            const NaxVector w = o2 - o1;
            const NaxVector across = d1.cross(d2);
            const double s = across.lengthSquared() > 0.0
                                 ? std::fabs(dotProduct(w, across)) / across.length()
                                 : (w - d1 * dotProduct(w, d1)).length();
            // For unit directions 1 - c * c is the squared sine of the angle between the lines, so
            // the gap s must be below tolerance times that sine: with tolerance 0.1, below 0.1 at
            // right angles and below 0.05 at 30 degrees. Exactly parallel lines make the left side
            // 0 and fail here, which keeps the divisions below from dividing by zero.
            if (!(tolerance * tolerance * (1.0 - c * c) > s * s)) return fail(-102);
            // t1 and t2 lead to the closest points of the two lines, and the answer is the
            // midpoint between these. With d1 = (1, 0, 0), d2 = (0, 1, 0) and w = (2, 3, 0.05), t1
            // is 2 and t2 is -3.
            const double t1 = (dotProduct(d1, w) - c * dotProduct(d2, w)) / (1.0 - c * c);
            const double t2 = (c * dotProduct(d1, w) - dotProduct(d2, w)) / (1.0 - c * c);
            if (point) store(point, ((o1 + d1 * t1) + (o2 + d2 * t2)) * 0.5);
            return answer(std::max(e1, e2), 2, 0);
        }
        case 20:
            if (direction) store(direction, directions[0]);
            return answer(q1, 1, 2);
        default:
            return answer(-1.0, -110, -110);
    }
}

bool EnvelRotAxisTransDirFitter::addSegment(const double* start, const double* end,
                                            const double* color) {
    if (!segments_) return false;
    Segment segment{};
    std::copy(start, start + 3, segment.start);
    std::copy(end, end + 3, segment.end);
    segments_->push(segment);
    // Colours pair with segments by position only while every call passes a colour; addLine always
    // does.
    if (color) segmentColors_->push(triple(color));
    return true;
}

bool EnvelRotAxisTransDirFitter::addPoint(const double* point, const double* color) {
    if (!points_) return false;
    points_->push(triple(point));
    if (color) pointColors_->push(triple(color));
    return true;
}

int EnvelRotAxisTransDirFitter::clearSegments() {
    if (segments_) segments_->clear();
    if (segmentColors_) segmentColors_->clear();
    return 1;
}

int EnvelRotAxisTransDirFitter::clearPoints() {
    if (points_) points_->clear();
    if (pointColors_) pointColors_->clear();
    return 1;
}

bool EnvelRotAxisTransDirFitter::addLine(const double* point, const double* direction,
                                         const double* centre, const double* color) {
    const NaxVector p(point[0], point[1], point[2]);
    const NaxVector d(direction[0], direction[1], direction[2]);
    const NaxVector c = centre ? NaxVector(centre[0], centre[1], centre[2]) : bounds_.center();
    // m is the foot of the perpendicular from c onto the line, which needs d of unit length. For p
    // = (0, 0, 0), d = (0, 0, 1), c = (3, 4, 5) and a diagonal of 10, m is (0, 0, 5) and the
    // segment runs from z = 0 to z = 10.
    const NaxVector m = p + d * dotProduct(c - p, d);
    const double h = bounds_.diagonal() / 2.0;
    double start[3];
    double end[3];
    store(start, m - d * h);
    store(end, m + d * h);
    return addSegment(start, end, color ? color : defaultColor_);
}
