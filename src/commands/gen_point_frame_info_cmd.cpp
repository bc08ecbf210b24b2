/*
 * Draws a small coordinate frame at one chosen point of the current point object. start checks the
 * object, attaches the viewer, hides the object and builds the matrix node. Afterwards a pick in
 * the view or a typed index sets index_ and leads to showFrame, while a new size restarts the
 * viewer first. showFrame asks the viewer for an angle and three axes at index_ and writes them
 * with the point's position into frameNode_. Point indices run from 1, and index_ 0 means that no
 * point is chosen yet.
 */
#include "commands/gen_point_frame_info_cmd.h"

#include <cmath>

#include "commands/busy_indicator.h"
#include "commands/command_frame.h"
#include "commands/scene_nodes.h"
#include "data/points/real_p_array.h"
#include "frame/lum_wstring_stack.h"
#include "frame/query_context.h"
#include "geometry/box3.h"
#include "geometry/matrix4.h"
#include "host_api/igfx_doc.h"
#include "host_api/igui_dialog_builder.h"
#include "host_api/inax_doc_object.h"
#include "host_api/inax_object_remover.h"
#include "host_api/inax_pick.h"
#include "host_api/inax_pick_near_point.h"
#include "host_api/inax_points.h"
#include "host_api/inax_scene_node.h"
#include "host_api/inax_shape_factory.h"

namespace {

// The frame shape's sizes, as shares of the object's largest side.
constexpr double kFrameShare = 0.04;

// Removes the extra object through the host's remover.
void removeExtraObject(INaxDocObject* object) {
    SPtr<INaxObjectRemover> remover;
    if (remover) remover->remove(object, 1, 1);
}

}  // namespace

GenPointFrameInfoCmd::GenPointFrameInfoCmd() {
    setText(translated("Local Frame"));
}

GenPointFrameInfoCmd::~GenPointFrameInfoCmd() = default;

bool GenPointFrameInfoCmd::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, className()) ||
           CompBaseCmdInt::queryInterface(name, context, this, flag);
}

bool GenPointFrameInfoCmd::isEnabled(IComponentCommandState*) {
    return true;
}

void GenPointFrameInfoCmd::buildDialog(IGuiDialogBuilder* builder) {
    if (!builder) return;
    builder->beginGroup(1, LumWString(), 1);
    builder->addLabel(translated("Neighborhood size"), 0, 0, 12, 0, 0);
    // The order of the entries carries their meaning: apply hands the viewer the selected position
    // plus one, so Large at position 2 becomes scale 3.
    LumWStringStack sizes;
    for (const char* size : {"Small", "Medium", "Large"})
        sizes.push(translated(size));
    builder->addComboBox({LumCString::borrowed("Size"), kSize}, LumWString(), &sizes, 0, 1, 0, 1, 0,
                         12, 0, 0);
    builder->addEdit({LumCString::borrowed("PtIndex"), kIndex}, translated("Index"), 2, 1, 1, 0, 0,
                     0);
    builder->endGroup();
}

bool GenPointFrameInfoCmd::start() {
    BusyIndicator busy;
    INaxDocObject* current = currentObject();
    INaxPoints* points = iNaxPoints(current);
    // Every later step needs the viewer: no point part, no command.
    if (!points)
        return refuse(
            "%1 is not a point object: Local Frame shows the frame at a point of a "
            "point object",
            objectNameText(current));
    // No point, no frame to show (not one made up at the origin).
    if (points->liveCount() == 0)
        return refuse("%1 has no points: Local Frame shows the frame at one of its points",
                      objectNameText(current));
    viewer_ = createByName<IPointLocalViewer>();
    if (!viewer_ || !viewer_->attach(points)) {
        // A refused start leaves viewer_ null, the state that showFrame, apply, ok and cancel test
        // for.
        viewer_.release();
        return refuse("%1: the local frame viewer cannot take its points", objectNameText(current));
    }
    viewer_->start(1);
    // With 0 here apply does not draw a frame until a pick or a typed index has named a point.
    index_ = 0;
    second_ = 0;

    INaxSceneNode* node = objectNode(current);
    if (node) {
        node->setVisible(false);
        // Remembered only when a node was really hidden, so finish shows this same object again
        // whatever the current object is by then.
        shown_ = current;
    }
    frameNode_ = createMatrixNode(node, "node");

    // h scales the whole shape: a largest side of 50 gives h = 2 and the other sizes 0.8, 0.06 and
    // 0.2. Without graphics for the object it stays 0.
    double h = 0.0;
    SPtr<IGfxDoc> graphics;
    if (IGfxObjectGraphics* display = graphics ? graphics->objectGraphics(current) : nullptr)
        h = display->bounds().maxExtent() * kFrameShare;
    SPtr<INaxShapeFactory> shapes;
    if (shapes) shapes->createFrame(node, 0, h, h * 0.4, h * 0.03, h * 0.1, 1, current);

    // The limit is the size of the whole positions array, not liveCount, because an index names a
    // slot of that array.
    if (IGuiDialogBuilder* d = dialog()) d->setIntRange(kIndex, 1, points->positions()->size(), 1);
    return true;
}

void GenPointFrameInfoCmd::showFrame() {
    if (IGuiDialogBuilder* d = dialog()) d->setInt(kIndex, index_);
    if (extra_) removeExtraObject(extra_);
    if (!viewer_) return;
    // The viewer must be moved to the point before frameAxes is read, so that the angle and the
    // axes belong to the same point.
    const double a = viewer_->setValue(index_);
    NaxVector p;
    if (INaxPoints* points = iNaxPoints(currentObject())) points->positions()->get(index_, p);
    NaxVector x, y, z;
    viewer_->frameAxes(x, y, z);
    if (frameNode_) {
        // Perpendicular axes give 0 here and pass; two nearly equal unit axes give about 1 and
        // leave no usable frame to draw.
        if (x.x * y.x + x.y * y.y + x.z * y.z > 0.5) {
            frameNode_->setVisible(false);
        } else {
            // Turns x and y within their plane. With a = pi/2, c is 0 and s is 1, so x' = -y and
            // y' = x; unit perpendicular axes stay so for every angle.
            const double c = std::cos(a);
            const double s = std::sin(a);
            const NaxVector xt(c * x.x - s * y.x, c * x.y - s * y.y, c * x.z - s * y.z);
            const NaxVector yt(c * y.x + s * x.x, c * y.y + s * x.y, c * y.z + s * x.z);
            frameNode_->setMatrix(Matrix4(xt, yt, z, p));
            frameNode_->setVisible(true);
        }
    }
    notifyModelChanged();
    requestRedraw(0);
}

void GenPointFrameInfoCmd::apply() {
    IGuiDialogBuilder* d = dialog();
    if (viewer_ && d) viewer_->start(d->selectedIndex(kSize) + 1);
    // The frame on display was fitted at the old size, so it is computed again, but only if a
    // point is chosen.
    if (index_ != 0) showFrame();
}

void GenPointFrameInfoCmd::onIntChanged(int id, int value, int) {
    if (id == kSize) {
        // The new value is not passed on: apply reads the selected entry from the dialog itself.
        apply();
    } else if (id == kIndex) {
        index_ = value;
        showFrame();
    }
}

void GenPointFrameInfoCmd::onMouseUp(IGuiEvent* event) {
    if (!iNaxPoints(currentObject())) return;
    SPtr<INaxPickNearPoint> picker;
    if (!picker) return;
    picker->pick(event);
    // The picker gives its result through its INaxPick interface, which is why pick has to run
    // before this query.
    QueryCast<INaxPick> result(picker.get());
    if (!result || !result->hasHit(0)) return;
    index_ = result->hitIndex(nullptr);
    showFrame();
}

bool GenPointFrameInfoCmd::ok() {
    if (viewer_) viewer_->cancel();
    return true;
}

bool GenPointFrameInfoCmd::cancel() {
    if (viewer_) viewer_->finish();
    return true;
}

void GenPointFrameInfoCmd::finish() {
    frameNode_.release();
    if (extra_) {
        removeExtraObject(extra_);
        extra_ = nullptr;
    }
    viewer_.release();
    // start hid the object's display: it comes back.
    if (shown_) {
        if (INaxSceneNode* node = objectNode(shown_)) node->setVisible(true);
        shown_ = nullptr;
    }
}
