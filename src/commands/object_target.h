#pragma once
// ObjectTarget: the second object a command pairs its one active object
// with (the alignment commands' "Target"), chosen by the user with the
// host's object selector ("INaxObjSelector"). The selector is looked up
// when the command is made and tells the command of a choice (the command
// is its receiver); the command's filter (a TargetFilter) decides which
// document objects it offers.
//
// The dialog: an untitled-frame group "Target" holding the selector's
// control, then the command's own controls, then endDialog.

#include "frame/iptr.h"
#include "host_api/inax_obj_selector.h"

class CompBaseCmdInt;
class IGuiDialogBuilder;
class INaxDocObject;

// The base of a command's selector filter: it answers "INaxObjFilter";
// accepts decides.
class TargetFilter : public virtual INaxObjFilter {
public:
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "ObjFilter"; }
};

class ObjectTarget {
public:
    // Looks up the host's selector and makes `command` its receiver.
    explicit ObjectTarget(CompBaseCmdInt& command);

    // Opens the group "Target" and adds the selector's control to it.
    void beginDialog(IGuiDialogBuilder* builder);
    // Closes the group and hides the dialog's control -19999.
    static void endDialog(IGuiDialogBuilder* builder);

    // Hands the filter to the selector (which holds it until close). False
    // when there is no selector or the filter accepts no object.
    bool setFilter(INaxObjFilter* filter);
    // The object chosen; null while none is chosen (or without a selector).
    INaxDocObject* selected();
    // Ends the choice: the vertex display style of `active` is reset
    // ("PrimVertices", 0, 1), then, with `showTarget`, the chosen object is
    // shown again, then the selector is closed.
    void close(INaxDocObject* active, bool showTarget);

private:
    IPtr<INaxObjSelector> selector_;
};
