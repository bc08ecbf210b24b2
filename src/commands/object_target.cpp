/*
 * Wraps the host's object selector so that a command can ask for a second object. beginDialog
 * leaves its group open for the command's own controls, and endDialog closes it, so the two calls
 * have to be paired around them.
 */
#include "commands/object_target.h"

#include "commands/command_frame.h"
#include "frame/comp_base_cmd_int.h"
#include "frame/lum_cstring.h"
#include "frame/query_context.h"
#include "host_api/igui_dialog_builder.h"
#include "host_api/inax_doc_object.h"

bool TargetFilter::queryInterface(const char* name, void* context, bool) {
    // The class's own names are tried first, then the filter interface; the cast hands out the
    // address of the INaxObjFilter base.
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<INaxObjFilter*>(this),
                              INaxObjFilter::kInterfaceName);
}

ObjectTarget::ObjectTarget(CompBaseCmdInt& command) {
    selector_ = newHostObject<INaxObjSelector>();
    if (selector_) selector_->setReceiver(&command, 0);
}

void ObjectTarget::beginDialog(IGuiDialogBuilder* builder) {
    if (!builder) return;
    // The group opens even without a selector, so endDialog still has one to close.
    builder->beginGroup(1, translated("Target"), 1);
    if (selector_) selector_->addToDialog(builder, LumWString::empty());
}

void ObjectTarget::endDialog(IGuiDialogBuilder* builder) {
    if (!builder) return;
    builder->endGroup();
    builder->showControl(-19999, false);
}

bool ObjectTarget::setFilter(INaxObjFilter* filter) {
    return selector_ && selector_->setFilter(filter);
}

INaxDocObject* ObjectTarget::selected() {
    return selector_ ? selector_->selected() : nullptr;
}

void ObjectTarget::close(INaxDocObject* active, bool showTarget) {
    // This comes before the selector test, so the style is reset even when there was no selector.
    if (active) active->setDisplayStyle(LumCString::borrowed("PrimVertices"), 0, 1);
    if (!selector_) return;
    // The chosen object is read before the selector closes, since closing ends the choice.
    if (showTarget)
        if (INaxDocObject* target = selector_->selected()) target->setVisible(1);
    selector_->close();
}
