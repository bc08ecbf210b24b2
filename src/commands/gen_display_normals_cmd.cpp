/*
 * Turns a point object's normals into line segments that a scene node pulls one vertex at a time.
 * start builds the iterator, copies the dialog's length and orientation into it and hangs it in
 * the scene; later dialog events write into that same iterator and ask for a redraw. A traversal
 * runs reset, nextPrimitive, then hasVertex and vertex in turn until no point is current. The mask
 * comes from the constructor alone, while nextPoint checks the array sizes again at each step.
 */
#include "commands/gen_display_normals_cmd.h"

#include <algorithm>

#include "commands/command_frame.h"
#include "commands/scene_nodes.h"
#include "data/points/real_p_array.h"
#include "frame/query_context.h"
#include "geometry/lum_color.h"
#include "geometry/nax_vector.h"
#include "host_api/icomponent_command_state.h"
#include "host_api/igui_dialog_builder.h"
#include "host_api/inax_color_node.h"
#include "host_api/inax_points.h"

// ---- the iterator -------------------------------------------------------------

GenDisplayNormalsCmd::Itr::Itr(INaxPoints* points) : points_(points) {
    // Set before the null check, so that an iterator without points still announces line segments.
    setHint(hint() | primitiveHintBit(kSegments));
    if (!points) return;
    const int n = points->positions()->size();
    mask_.setAll(n);
    mask_.andNot(*points->deletedBits());
    mask_.andNot(*points->excludedBits());
    const BitVector& selected = *points->selectedBits();
    // A negative cached count means the number is not known and has to be recounted. With nothing
    // selected the mask must stay as it is: intersecting it with an empty selection would drop
    // every point.
    const int cached = selected.cachedNumSet();
    if ((cached >= 0 ? cached : selected.recountNumSet()) > 0) mask_ &= selected;
}

bool GenDisplayNormalsCmd::Itr::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           NaxItr::queryInterface(name, context, this, flag);
}

void GenDisplayNormalsCmd::Itr::reset(int) {
    pass_ = 1;
}

int GenDisplayNormalsCmd::Itr::nextPoint(int from) const {
    if (!points_) return -1;
    const RealPArray* positions = points_->positions();
    const RealPArray* normals = points_->normals();
    if (!positions || !normals) return -1;
    // Indices start at 1, so the limit itself is still valid. With 10 positions and 8 normals
    // point 8 is the last one used; if the next set bit is 9 the answer is -1, as later bits lie
    // beyond the limit too.
    const int limit = std::min(positions->size(), normals->size());
    const int next = mask_.nextSet(from);
    return next > 0 && next <= limit ? next : -1;
}

bool GenDisplayNormalsCmd::Itr::nextPrimitive(int* primitiveType) {
    if (pass_ > 1) return false;
    ++pass_;
    // The group is opened even when no point qualifies; hasVertex then answers false at once and
    // the group stays empty.
    current_ = nextPoint(-1);
    end_ = 0;
    if (primitiveType) *primitiveType = kSegments;
    return true;
}

bool GenDisplayNormalsCmd::Itr::hasVertex(int* index) {
    if (index) *index = current_;
    return current_ > 0;
}

bool GenDisplayNormalsCmd::Itr::vertex(NaxVector* out) {
    // The arrays may have changed since the point became current.
    if (current_ <= 0 || nextPoint(current_ - 1) != current_) return false;
    NaxVector p;
    NaxVector n;
    points_->positions()->get(current_, p);
    points_->normals()->get(current_, n);
    NaxVector v;
    // With length 2, p at the origin and n = (0, 0, 1), the ends are z = 0 and 2 when oriented,
    // otherwise z = -1 and 1; the segment is equally long both ways.
    if (oriented_)
        v = end_ == 0 ? p : p + length_ * n;
    else
        v = end_ == 0 ? p - (length_ / 2) * n : p + (length_ / 2) * n;
    if (out) *out = v;
    // end_ runs 0, 1, 0, so the point advances only after its second end was given out.
    end_ = (end_ + 1) % 2;
    if (end_ == 0) current_ = nextPoint(current_);
    return true;
}

// ---- the command ----------------------------------------------------------------

GenDisplayNormalsCmd::GenDisplayNormalsCmd() {
    setText(translated("Display Normals"));
}

GenDisplayNormalsCmd::~GenDisplayNormalsCmd() = default;

bool GenDisplayNormalsCmd::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, className()) ||
           CompBaseCmdInt::queryInterface(name, context, this, flag);
}

bool GenDisplayNormalsCmd::isEnabled(IComponentCommandState* state) {
    if (!state || state->flag("inCommand") || !state->activeTypeIs("Point") ||
        !state->flag("singleObjectActive"))
        return false;
    INaxPoints* points = iNaxPoints(state->activeObject());
    return points && points->hasNormals();
}

void GenDisplayNormalsCmd::buildDialog(IGuiDialogBuilder* builder) {
    if (!builder) return;
    builder->beginGroup(1, translated("Option"), 1);
    builder->addEdit({LumCString::borrowed("Scale"), kScale}, translated("Length"), 3, 3, 2, 0, 0,
                     0);
    builder->addCheckBox({LumCString::borrowed("Oriented"), kOriented}, translated("Oriented"));
    builder->endGroup();
    // The command has no use for the Apply and Cancel buttons.
    builder->showControl(kApplyButtonId, false);
    builder->showControl(kCancelButtonId, false);
}

bool GenDisplayNormalsCmd::start() {
    INaxDocObject* object = currentObject();
    INaxPoints* points = iNaxPoints(object);
    IGuiDialogBuilder* d = dialog();
    if (!points || !d) return false;
    d->setBool(kOriented, hasOrientedNormals(points));
    const double m = measure(1);
    d->setRange(kScale, 0.0, m * 0.1, m * 0.001, 4, 0);
    d->setDouble(kScale, m * 0.01, 0);
    itr_ = new Itr(points);
    // Read back from the dialog, after its range and preset were set, so that the iterator starts
    // with the value the field holds.
    itr_->setLength(d->getDouble(kScale));
    itr_->setOriented(d->getBool(kOriented));
    if (INaxColorNode* color = createColorNode(objectNode(object), "node"))
        color->setColor(LumColor(0.0f, 0.0f, 0.0f, 1.0f));
    createStaticIteratorNode(objectNode(object), itr_.get(), "node");
    return true;
}

void GenDisplayNormalsCmd::finish() {
    itr_.release();
}

void GenDisplayNormalsCmd::onToggle(int id, int state) {
    // Events that arrive while no iterator exists, before start has made it or after finish, are
    // dropped.
    if (id != kOriented || !itr_) return;
    itr_->setOriented(state != 0);
    requestRedraw(0);
}

void GenDisplayNormalsCmd::onNumberChanged(int id, double value, int) {
    if (id != kScale || !itr_) return;
    itr_->setLength(value);
    requestRedraw(0);
}
