#include "commands/gen_debug_spherical_scan_cmd.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iostream>
#include <numbers>
#include <utility>
#include <vector>

#include "commands/circle_itr.h"
#include "commands/command_frame.h"
#include "commands/scene_nodes.h"
#include "data/display/display_attributes.h"
#include "data/points/ireal_p_array.h"
#include "frame/query_context.h"
#include "geometry/lum_color.h"
#include "geometry/matrix4.h"
#include "host_api/icomponent_command_state.h"
#include "host_api/igen_gfx_service.h"
#include "host_api/igfx_view_mgr.h"
#include "host_api/igrid_locator_calculator.h"
#include "host_api/igui_dialog_builder.h"
#include "host_api/inax_camera.h"
#include "host_api/inax_color_node.h"
#include "host_api/inax_doc.h"
#include "host_api/inax_doc_object.h"
#include "host_api/inax_draw_style_node.h"
#include "host_api/inax_grid_locator.h"
#include "host_api/inax_grid_locator_sphere.h"
#include "host_api/inax_matrix_node.h"
#include "host_api/inax_object_iter.h"
#include "host_api/inax_scene_node.h"
#include "host_api/ireal_p_array_factory.h"
#include "host_api/iscan.h"
#include "host_api/isgfx_scene.h"
#include "tools/grid_tool_frame.h"

namespace {

// The mapped points are held in doubles (kind 1): the scan's own points
// stay in them while the mapped ones are shown, and must come back exactly.
constexpr int kDoubleArray = 1;

// How the great circles (line width 2) and the latitude arcs are drawn.
DisplayAttributes sphereStyle(float pointSize) {
    const LumColor grey(0.5f, 0.5f, 0.5f, 1.0f);
    return DisplayAttributes(1, 1, pointSize, grey, 2.0f, grey, 0, 0, 0, 0, 0, 0, true, true,
                             0xFFFF, 0);
}

void addStyle(INaxUnknown* parent, float pointSize) {
    if (INaxDrawStyleNode* style = createDrawStyleNode(parent, "node"))
        style->setAttributes(sphereStyle(pointSize));
}

void addColour(INaxUnknown* parent, const LumColor& colour) {
    if (INaxColorNode* node = createColorNode(parent, "node")) node->setColor(colour);
}

void addCircle(INaxUnknown* parent, const NaxVector& axis, const NaxVector& centre, double radius,
               double span) {
    IPtr<CircleItr> circle(new CircleItr(axis, centre, radius, span));
    createStaticIteratorNode(parent, circle.get(), "node");
}

// The frame of a camera looking back along z (z points from what it looks
// at towards the camera) with `up` as near its y axis as z allows.
Matrix4 lookAtFrame(const NaxVector& z, const NaxVector& up) {
    NaxVector x = up.cross(z);
    x.normalize();
    return Matrix4(x, z.cross(x), z, NaxVector());
}

}  // namespace

GenDebugSphericalScanCmd::GenDebugSphericalScanCmd() {
    setText(translated("Spherical Scan Debug"));
}

GenDebugSphericalScanCmd::~GenDebugSphericalScanCmd() {
    // A command let go without its finish still gives the scan its points.
    if (toggled_) toggleView();
}

bool GenDebugSphericalScanCmd::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, className()) ||
           CompBaseCmdInt::queryInterface(name, context, this, flag);
}

bool GenDebugSphericalScanCmd::isEnabled(IComponentCommandState* state) {
    return state && !state->flag("inCommand") && state->flag("singleObjectActive") &&
           (state->activeTypeIs("Point") || state->activeTypeIs("Scan") ||
            state->activeTypeIs("Polygon"));
}

void GenDebugSphericalScanCmd::buildDialog(IGuiDialogBuilder* builder) {
    if (!builder) return;
    SPtr<IRealPArrayFactory> factory;
    if (factory) mapped_ = factory->create(kDoubleArray, 1024);
    builder->beginGroup(0, LumWString::empty(), 1);
    builder->addPushButton({LumCString::borrowed("ToggleView"), kToggleView},
                           translated("Toggle View"), 1);
    const char* const keys[3] = {"TestCoordinate1", "TestCoordinate2", "TestCoordinate3"};
    for (int k = 0; k < 3; ++k) {
        const int id = kTestCoordinate1 + k;
        builder->addEdit({LumCString::borrowed(keys[k]), id}, translated(keys[k]), 1, 1, 2, 0, 0,
                         0);
        builder->setRange(id, -DBL_MAX, DBL_MAX, 1.0, 4, 0);
    }
    builder->endGroup();
    builder->showControl(kCancelButtonId, false);
}

bool GenDebugSphericalScanCmd::start() {
    // Started again without a finish: the scan's own points first.
    if (toggled_) toggleView();
    // Only the active objects stay in view. A refusal leaves every object
    // as it was: the visibility each had is kept until then.
    std::vector<std::pair<INaxDocObject*, bool>> shown;
    SPtr<INaxDoc> doc;
    if (INaxObjectIter* walk = doc ? doc->objects(2, 0, 0, 0) : nullptr) {
        for (INaxDocObject* o = walk->first(); o; o = walk->next()) {
            shown.emplace_back(o, o->isVisible());
            o->setVisible(o->intProperty(LumCString::borrowed("Active"), 0));
        }
    }
    const auto refuse = [&] {
        for (auto at = shown.rbegin(); at != shown.rend(); ++at)
            if (at->first->isVisible() != at->second) at->first->setVisible(at->second ? 1 : 0);
        scan_.release();
        return false;
    };

    INaxDocObject* active = object(1);
    scan_ = scanDataOf(iNaxScan(active));
    if (!scan_ || scan_->scanType() != IScan::kFromCentre || !mapped_) return refuse();
    if (!scan_->hasLocator(INaxGridLocator::kSpherical)) {
        SPtr<IGrid_LocatorCalculator> calculator;
        if (calculator && calculator->setScan(scan_.get()))
            calculator->compute(INaxGridLocator::kPlanar);
    }
    QueryCast<INaxGridLocatorSphere> columns(scan_->locator());
    if (!columns || !QueryCast<INaxGridLocatorSphere>(scan_->secondLocator())) return refuse();

    INaxSceneNode* node = objectNode(active);
    if (node) node->clearChildren();
    SPtr<IGenGfxService> gfx;
    const Matrix4 frame = gfx ? gfx->objectFrame(active) : Matrix4();
    for (int c = 0; c < 4; ++c)
        std::cerr << frame.element(0, c) << ' ' << frame.element(1, c) << ' ' << frame.element(2, c)
                  << '\n';
    // Drawn in the object's own coordinates: the sphere and the mapped
    // points sit about the world's origin whatever the placement.
    const Matrix4 toObject = frame.inverse();
    INaxMatrixNode* placed = createMatrixNode(node, "node");
    if (placed) placed->setMatrix(toObject);
    drawSphere(node);

    // Every point mapped onto the unit sphere about the scanner.
    IRealPArray* points = scan_->points();
    mapped_->clear();
    const int n = points ? points->size() : 0;
    for (int i = 1; i <= n; ++i) {
        NaxVector p;
        points->get(i, p);
        const NaxVector q = columns->locate(p);
        if (i == n / 2) std::cerr << "test point: " << q << '\n';
        mapped_->append(toObject.transformPoint(q));
    }
    toggleView();

    // The camera at (1, 1, 0), looking at the origin with z up.
    SPtr<IGfxViewMgr> views;
    QueryCast<ISGfxScene> scene(views ? views->currentView() : nullptr);
    if (INaxCamera* camera = scene ? scene->camera() : nullptr) {
        camera->setFocus(0, 0, 0);
        const Matrix4 look = lookAtFrame(NaxVector(1, 1, 0).normalized(), NaxVector(0, 0, 1));
        camera->setView((Matrix4::translation(NaxVector(1, 1, 0)) * look).inverse());
    }
    refresh();
    return true;
}

bool GenDebugSphericalScanCmd::drawSphere(INaxUnknown* parent) {
    QueryCast<INaxGridLocatorSphere> columns(scan_->locator());
    QueryCast<INaxGridLocatorSphere> rows(scan_->secondLocator());
    if (!columns || !rows) return false;
    // The great circles about y (red), x (green) and z (blue).
    addStyle(parent, 3.0f);
    const NaxVector origin;
    addColour(parent, LumColor(1, 0, 0, 1));
    addCircle(parent, NaxVector(0, 1, 0), origin, 1.001, CircleItr::kFullTurn);
    addColour(parent, LumColor(0, 1, 0, 1));
    addCircle(parent, NaxVector(1, 0, 0), origin, 1.001, CircleItr::kFullTurn);
    addColour(parent, LumColor(0, 0, 1, 1));
    addCircle(parent, NaxVector(0, 0, 1), origin, 1.001, CircleItr::kFullTurn);
    // A latitude arc per grid row, over the azimuths of the columns.
    addStyle(parent, 1.0f);
    addColour(parent, LumColor(0.5f, 0.5f, 0.5f, 1));
    const double first = std::numbers::pi * columns->angle(1);
    const double last = std::numbers::pi * columns->angle(columns->count());
    const int n = rows->count();
    for (int j = 1; j <= n; ++j) {
        const double v = std::numbers::pi * rows->angle(j);
        addCircle(parent, NaxVector(0, 0, 1), NaxVector(0, 0, std::sin(v)), std::cos(v),
                  last - first);
    }
    return true;
}

void GenDebugSphericalScanCmd::toggleView() {
    toggled_ = !toggled_;
    IRealPArray* points = scan_ ? scan_->points() : nullptr;
    if (!points || !mapped_) return;
    const int n = std::min(points->size(), mapped_->size());
    for (int i = 1; i <= n; ++i) {
        NaxVector own, mapped;
        points->get(i, own);
        mapped_->get(i, mapped);
        points->set(i, mapped);
        mapped_->set(i, own);
    }
}

void GenDebugSphericalScanCmd::onToggle(int id, int) {
    if (id == kToggleView) toggleView();
    requestRedraw(0);
}

void GenDebugSphericalScanCmd::onNumberChanged(int, double, int) {
    requestRedraw(0);
}

void GenDebugSphericalScanCmd::refresh() {
    requestRedraw(0);
}

void GenDebugSphericalScanCmd::apply() {
    requestRedraw(0);
    refresh();
}

void GenDebugSphericalScanCmd::finish() {
    INaxDocObject* active = object(1);
    if (active) active->setDisplayStyle(LumCString::borrowed("PrimVertices"), 0, 1);
    if (toggled_) toggleView();
    if (INaxSceneNode* node = active ? objectNode(active) : nullptr) node->clearChildren();
    scan_.release();
}
