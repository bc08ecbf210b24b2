// Filter By Distance: the axis estimate, the preview of the two distances,
// grabbing and dragging an end circle, and aiming the axis with the host's
// axis-aligner widget.

#include <algorithm>
#include <cmath>
#include <limits>

#include "commands/command_frame.h"
#include "commands/gen_proximity_filter_cmd.h"
#include "commands/scene_nodes.h"
#include "data/display/display_attributes.h"
#include "data/display/inax_itr.h"
#include "data/points/real_p_array.h"
#include "frame/iptr.h"
#include "geometry/box3.h"
#include "geometry/lum_color.h"
#include "geometry/material.h"
#include "geometry/matrix4.h"
#include "host_api/iaxis_aligner_widget.h"
#include "host_api/idata_store.h"
#include "host_api/igen_gfx_service.h"
#include "host_api/igui_cursor.h"
#include "host_api/igui_dialog_builder.h"
#include "host_api/igui_event.h"
#include "host_api/inax_circle_itr.h"
#include "host_api/inax_color_node.h"
#include "host_api/inax_csys_sub_object.h"
#include "host_api/inax_cylinder_node.h"
#include "host_api/inax_doc_object.h"
#include "host_api/inax_draw_style_node.h"
#include "host_api/inax_dual_material_node.h"
#include "host_api/inax_matrix_node.h"
#include "host_api/inax_points.h"
#include "host_api/inax_scan.h"
#include "host_api/inax_separator_node.h"
#include "host_api/inax_sub_object.h"
#include "host_api/inax_sub_object_iter.h"
#include "host_api/inax_sub_object_mgr.h"
#include "host_api/sub_object_kinds.h"
#include "runtime/bit_vector.h"

namespace {

// Below this |axis . view ray| the axis is seen end-on.
constexpr double kEndOn = 0.02;

// The points of the object that take part: a scan's points with data, a
// point set's points that are not deleted. `visit` gets each position.
template <class F>
void forEachLivePoint(INaxDocObject* object, F visit) {
    // Reads one position as doubles whatever the array holds; k counts from 1.
    const auto at = [](RealPArray* positions, int k) {
        double xyz[3];
        positions->getDoubles(k, xyz);
        return NaxVector(xyz[0], xyz[1], xyz[2]);
    };
    if (INaxScan* scan = iNaxScan(object)) {
        RealPArray* positions = scan->points();
        BitVector* mask = scan->pointMask();
        // A scan without a mask yields no points, whereas a point set without deleted bits yields
        // all of its points.
        if (!positions || !mask) return;
        const int n = positions->size();
        mask->forEachMember(1, [&](int k) {
            // The mask may reach beyond the positions; returning false ends the walk before an
            // index outside the array is read.
            if (k > n) return false;
            visit(at(positions, k));
            return true;
        });
    } else if (INaxPoints* points = iNaxPoints(object)) {
        RealPArray* positions = points->positions();
        BitVector* deleted = points->deletedBits();
        const int n = positions ? positions->size() : 0;
        for (int k = 1; k <= n; ++k)
            if (!deleted || !deleted->isSet(k)) visit(at(positions, k));
    }
}

}  // namespace

bool GenProximityFilterCmd::coordinateAxis(INaxDocObject* object, NaxVector& origin,
                                           NaxVector& direction) {
    // Asking first whether the object has this kind of manager avoids requesting one it does not
    // have.
    if (!object || !object->hasSubObjectMgr(csysSubObjectKind())) return false;
    INaxUnknown* manager = object->subObjectMgr(csysSubObjectKind());
    QueryCast<INaxCSysSubObjectMgr> systems(manager);
    if (!systems) return false;
    // The active coordinate system, else the first the manager holds.
    INaxCSysSubObject* system = systems->activeCSys();
    if (!system) {
        QueryCast<INaxSubObjectMgr> all(manager);
        IPtr<INaxSubObjectIter> walk(all ? all->iterator() : nullptr);
        if (walk) {
            walk->first();
            if (!walk->atEnd()) system = QueryCast<INaxCSysSubObject>(walk->current()).get();
        }
    }
    Matrix4 frame;
    if (!system || !system->coordinateFrame(frame)) return false;
    // The axis is the system's z direction and passes through its origin. A direction goes through
    // transformVector so that the frame's translation does not enter it.
    direction = frame.transformVector(NaxVector(0, 0, 1));
    origin = frame.transformPoint(NaxVector(0, 0, 0));
    return true;
}

// Works in three passes: take an axis from a coordinate system, check it against the data's box,
// then measure each live point against it. The results are the largest and smallest distance from
// the axis, while origin_, axis_ and height_ are left set for buildPreview. With no coordinate
// system the axis is z through the origin.
void GenProximityFilterCmd::estimateAxis(double& largest, double& smallest) {
    origin_ = NaxVector(0, 0, 0);
    axis_ = NaxVector(0, 0, 1);
    height_ = -1;
    INaxDocObject* active = currentObject();
    SPtr<IGenGfxService> gfx;
    // Brings an object's coordinates into those of the current object, so that sources placed
    // apart are measured in one frame.
    const auto relative = [&](INaxDocObject* object) {
        return gfx ? gfx->relativeTransform(object, active) : Matrix4();
    };
    const int n = objectCount();

    // A coordinate system of the first object that has one gives the axis.
    bool found = false;
    for (int i = 1; i <= n && !found; ++i) {
        NaxVector origin, direction;
        if (!coordinateAxis(object(i), origin, direction)) continue;
        const Matrix4 placed = relative(object(i));
        axis_ = placed.transformVector(direction);
        // The placement may scale, and the distance formula below needs a unit axis.
        axis_.normalize();
        origin_ = placed.transformPoint(origin);
        found = true;
    }
    // A coordinate system far from the data keeps its direction and moves
    // through the data's box centre.
    Box3 box;
    for (int i = 1; i <= n; ++i) {
        NaxVector min, max;
        if (INaxDocObject* doc = object(i); doc && doc->bounds(min, max, 1)) {
            box.extend(min);
            box.extend(max);
        }
    }
    if (found && !box.isEmpty()) {
        const NaxVector centre = (box.min + box.max) * 0.5;
        const double size = (box.max - box.min).maxAbsComponent();
        // With a box whose longest side is 10, an origin 60 from the centre moves there, while one
        // 40 away stays.
        if ((centre - origin_).length() > 5 * size) origin_ = centre;
    }
    if (aligner_) aligner_->setObject(object(1));

    double maxAxial = 0.0, maxR2 = 0.0, minR2 = std::numeric_limits<float>::max();
    for (int i = 1; i <= n; ++i) {
        const Matrix4 placed = relative(object(i));
        forEachLivePoint(object(i), [&](const NaxVector& p) {
            const NaxVector q = placed.transformPoint(p) - origin_;
            // The absolute value treats both sides of the origin alike, since the cylinder is
            // centred on it.
            const double s = std::fabs(dotProduct(q, axis_));
            maxAxial = std::max(maxAxial, s);
            // Pythagoras with a unit axis: q = (3, 4, 12) along z gives 169 - 144 = 25, a distance
            // of 5. Comparing squares saves a root per point.
            const double d2 = dotProduct(q, q) - s * s;
            maxR2 = std::max(maxR2, d2);
            minR2 = std::min(minR2, d2);
        });
    }
    // Rounding can leave a point on the axis with a slightly negative square, so it is raised to 0
    // before the root.
    largest = std::sqrt(std::max(maxR2, 0.0));
    smallest = std::sqrt(std::max(minR2, 0.0));
    // Keeps the inner radius from shrinking to nothing: with a largest distance of 50, a smallest
    // of 0.2 becomes 0.5.
    if (!(smallest > 0.01 * largest)) smallest = 0.01 * largest;
    // Points reaching 10 from the origin give a height of 22, so the cylinder runs 11 each way and
    // overshoots by a tenth. The second term keeps flat data, with almost no extent along the
    // axis, from giving a cylinder of no height.
    height_ = std::max(2.2 * maxAxial, 0.1 * largest);
}

// Rebuilds the whole preview from the dialog's distances and the current axis, so it has to run
// after a change to origin_, axis_, height_ or either field. Nodes are made afresh each time and
// not updated in place.
void GenProximityFilterCmd::buildPreview() {
    INaxSceneNode* root = objectNode(object(1));
    IGuiDialogBuilder* d = dialog();
    // The old groups go away with clearGroup, so the pointers are reset first; an early return
    // then leaves null instead of stale nodes.
    minGroup_ = maxGroup_ = nullptr;
    if (!root || !d) return;
    clearGroup(root);
    const double rMin = d->getDouble(kMinField);
    const double rMax = d->getDouble(kMaxField);

    const LumColor grey(0.5f, 0.5f, 0.5f, 1.0f);
    if (INaxDrawStyleNode* style = createDrawStyleNode(root, "node"))
        style->setAttributes(DisplayAttributes(1, 1, 5.0f, grey, 2.0f, grey, 1.0f, 1.0f, 0, 0, 0, 0,
                                               true, true, 0xffff, 2));
    // The end circles of both cylinders, at the bottom (0) and the top (h).
    IPtr<INaxCircleItr> circles[4];
    const NaxVector up(0, 0, 1);
    // Bit 0 of k picks the radius and k < 2 the bottom end: 0 and 2 are the inner circle's ends, 1
    // and 3 the outer's.
    for (int k = 0; k < 4; ++k) {
        circles[k] = createByName<INaxCircleItr>();
        if (circles[k])
            circles[k]->setCircle(k + 1, NaxVector(0, 0, k < 2 ? 0 : height_), up,
                                  k % 2 == 0 ? rMin : rMax, 0);
    }
    if (INaxDualMaterialNode* material = createDualMaterialNode(root, "node")) {
        Material m;
        m.set(LumColor(0, 0.25f, 0.25f, 1), LumColor(0, 0.25f, 0.25f, 1),
              LumColor(0, 0.5f, 0.5f, 1), LumColor(0, 0, 0, 1), 1.0f, 25.0f,
              Material::kFrontAndBack);
        material->setFront(m);
        material->setBack(m);
    }
    // The circles are built along z from 0 to height_; this turns z onto the axis and moves the
    // base half a height back from origin_. With height 22 and a z axis through zero, they end up
    // at -11 and 11.
    if (INaxMatrixNode* frame = createMatrixNode(root, "node"))
        frame->setMatrix(Matrix4::translation(origin_ - axis_ * (height_ / 2)) *
                         Matrix4::rotationBetween(up, axis_));
    minGroup_ = createSeparatorNode(root, "node");
    maxGroup_ = createSeparatorNode(root, "node");
    INaxSceneNode* groups[2] = {minGroup_, maxGroup_};
    for (int g = 0; g < 2; ++g) {
        if (!groups[g]) continue;
        if (INaxCylinderNode* cylinder = createCylinderNode(groups[g], "node")) {
            cylinder->setHeight(height_);
            cylinder->setRadius(g == 0 ? rMin : rMax);
        }
        if (INaxColorNode* colour = createColorNode(groups[g], "node"))
            colour->setColor(LumColor(0, 1, 0, 1));
        // Group g takes its bottom circle g and its top circle g + 2, so both ends hide together
        // with their cylinder.
        for (int k : {g, g + 2})
            if (circles[k])
                createStaticIteratorNode(groups[g], QueryCast<INaxItr>(circles[k].get()).get(),
                                         "node");
    }
    // Both groups are built whatever the boxes say; the check boxes decide only what is shown.
    setNodeVisible(minGroup_, d->getBool(kMinCheck));
    setNodeVisible(maxGroup_, d->getBool(kMaxCheck));
}

bool GenProximityFilterCmd::cursorRay(IGuiEvent* event, const NaxVector& through, NaxVector& start,
                                      NaxVector& direction) {
    SPtr<IGenGfxService> gfx;
    if (!gfx || !event) return false;
    const Matrix4 screen = gfx->screenTransform(currentObject());
    const Matrix4 back = screen.inverse();
    const double x = event->x(), y = event->y();
    // The depth of `through` on screen makes the ray start level with that point. A second point
    // slightly deeper at the same pixel gives the direction, which also works in a perspective
    // view.
    const double depth = screen.transformPoint(through).z;
    start = back.transformPoint(NaxVector(x, y, depth));
    direction = back.transformPoint(NaxVector(x, y, depth + 0.01)) - start;
    // False when the two points coincide, since there is then no direction to use.
    return direction.normalize();
}

// Tries to grab an end circle of a shown cylinder, and offers the press to the axis widget when
// that fails. What was grabbed is kept in grab_ as a point on the circle, and onMouseMove drags
// from there.
void GenProximityFilterCmd::onMouseDown(IGuiEvent* event) {
    // A huge x stands for nothing grabbed; onMouseMove compares it with kNoGrab. Setting it first
    // clears the grab of an earlier press on every path out.
    grab_.x = std::numeric_limits<float>::max();
    IGuiDialogBuilder* d = dialog();
    const bool widgetOn = d && aligner_ && d->getBool(kAxisBox);
    const auto toWidget = [&] {
        if (widgetOn) aligner_->onMouseDown(event);
    };
    if (!d || !event) return toWidget();
    const bool minOn = d->getBool(kMinCheck);
    const bool maxOn = d->getBool(kMaxCheck);
    if (!minOn && !maxOn) return toWidget();
    NaxVector start, ray;
    // A ray almost at right angles to the axis runs nearly parallel to the end planes. The
    // crossing below divides by this product, so it would fly far off or fail.
    if (!cursorRay(event, origin_, start, ray) || std::fabs(dotProduct(axis_, ray)) < kEndOn)
        return toWidget();
    SPtr<IGenGfxService> gfx;
    // The service is there, since cursorRay answers false without it.
    const Matrix4 screen = gfx->screenTransform(currentObject());
    // Without the settings service the tolerance stays 0, and only a press exactly on a circle
    // grabs it.
    double tolerance = 0;
    if (SPtr<IDataStore> settings; settings)
        tolerance = settings->getInt("General/Selection Mask Size", nullptr);
    const double x = event->x(), y = event->y();
    const double radii[2] = {d->getDouble(kMinField), d->getDouble(kMaxField)};
    const bool on[2] = {minOn, maxOn};
    bool grabbed = false;
    for (double side : {-0.5, 0.5}) {
        const NaxVector end = origin_ + axis_ * (side * height_);
        // Where the ray crosses the plane through the end, across the axis.
        const NaxVector hit = start + ray * ((dotProduct(axis_, end) - dotProduct(axis_, start)) /
                                             dotProduct(axis_, ray));
        NaxVector outward = hit - end;
        outward.normalize();
        for (int c = 0; c < 2; ++c) {
            if (!on[c]) continue;
            // This is the circle's point nearest the crossing: for an end at (0, 0, 11), a
            // crossing at (3, 4, 11) and radius 10 it is (6, 8, 11).
            const NaxVector candidate = end + outward * radii[c];
            const NaxVector shown = screen.transformPoint(candidate);
            // The distance is measured on screen, so the reach of the grab does not change with
            // the zoom.
            const double distance = std::hypot(shown.x - x, shown.y - y);
            if (distance <= tolerance) {
                grab_ = candidate;
                // Narrowing the tolerance lets the nearest circle win: from 5, one at distance 4
                // is taken, one at 3 replaces it, and one at 3.5 is then refused.
                tolerance = distance;
                grabbed = true;
            }
        }
    }
    if (!grabbed) return toWidget();
    // The address of grab_ identifies this cursor, and onMouseUp pops with the same address.
    if (SPtr<IGuiCursor> cursor; cursor) cursor->push(&grab_, 23, 0);
}

void GenProximityFilterCmd::onMouseMove(IGuiEvent* event) {
    IGuiDialogBuilder* d = dialog();
    // With no circle grabbed, the movement belongs to the axis widget, if its box is on.
    if (grab_.x > kNoGrab) {
        if (d && aligner_ && d->getBool(kAxisBox)) aligner_->onMouseMove(event);
        return;
    }
    NaxVector start, ray;
    // The ray is taken through the grabbed point, so its depth follows the drag.
    if (!cursorRay(event, grab_, start, ray)) return;
    // Seen along the axis, the drag has no place on the end plane: the
    // axis stays where it is.
    if (std::fabs(dotProduct(axis_, ray)) < kEndOn) return;
    const NaxVector hit = start + ray * ((dotProduct(axis_, grab_) - dotProduct(axis_, start)) /
                                         dotProduct(axis_, ray));
    // Both points lie in the same plane across the axis, so the origin shifts sideways only; the
    // axis direction and the height stay.
    origin_ = origin_ + (hit - grab_);
    // The next move is measured from here; keeping the old point would add the same shift again.
    grab_ = hit;
    buildPreview();
    requestRedraw(0);
}

void GenProximityFilterCmd::onMouseUp(IGuiEvent*) {
    if (SPtr<IGuiCursor> cursor; cursor) cursor->pop(&grab_, 0);
    IGuiDialogBuilder* d = dialog();
    if (grab_.x <= kNoGrab && d && d->getBool(kAxisBox) && aligner_ && aligner_->hasDirection()) {
        alignAxis();
        refresh();
        requestRedraw(0);
    }
}

void GenProximityFilterCmd::alignAxis() {
    if (!aligner_) return;
    NaxVector direction, point;
    bool hasPoint = false;
    // The axis is replaced only by a direction that could be normalised, as the distance and
    // preview code rely on unit length. origin_ stays, so the cylinder turns about its centre.
    if (aligner_->direction(direction, point, hasPoint) && direction.normalize()) axis_ = direction;
    buildPreview();
}

void GenProximityFilterCmd::onToggle(int id, int) {
    // The axis has to be updated before refresh and the redraw, so that both work from the new
    // direction.
    if (id == kAxisAlign) alignAxis();
    refresh();
    requestRedraw(0);
}

void GenProximityFilterCmd::onNumberChanged(int id, double, int) {
    IGuiDialogBuilder* d = dialog();
    if (!d) return;
    const double minimum = d->getDouble(kMinField);
    const double maximum = d->getDouble(kMaxField);
    // The field being edited gives way and the other stays: typing a minimum of 12 against a
    // maximum of 10 sets the minimum to 10. Equal distances are allowed.
    if (id == kMinField && maximum < minimum) d->setDouble(kMinField, maximum, 0);
    if (id == kMaxField && maximum < minimum) d->setDouble(kMaxField, minimum, 0);
    // buildPreview reads the fields again, so it has to follow the correction above to draw the
    // limited value.
    buildPreview();
    requestRedraw(0);
}
