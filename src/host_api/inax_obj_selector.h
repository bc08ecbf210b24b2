#pragma once
// INaxObjSelector: the host's chooser of a second document object for a
// command (the target of an alignment), looked up by name ("INaxObjSelector",
// a new selector per look-up). It places its control in the command's
// dialog, offers the document objects that the command's filter accepts and
// answers the one the user chose.
//
// INaxObjFilter is the command's side: a small object whose one operation
// decides which objects may be chosen.
//
// Operations in slot order.

#include "frame/nax_object.h"

class IGuiDialogBuilder;
class INaxDocObject;
class LumWString;

class INaxObjFilter : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxObjFilter";

    // slot 0: Whether the object may be chosen.
    virtual bool accepts(INaxDocObject* object) = 0;
};

class INaxObjSelector : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxObjSelector";

    // slot 0: The command that hears of the choice (borrowed; the commands
    // pass themselves and 0).
    virtual void setReceiver(INaxUnknown* receiver, int flag) = 0;
    // slot 1: The filter (held until close); the selector offers the
    // document objects it accepts. False when it accepts none: there is
    // nothing to choose.
    virtual bool setFilter(INaxObjFilter* filter) = 0;
    // slot 2: Adds the selector's control to the dialog being built, with
    // the label given (the selector's own when empty).
    virtual void addToDialog(IGuiDialogBuilder* builder, const LumWString& label) = 0;
    // slot 3: The object chosen, borrowed; null while none is chosen or
    // when the filter no longer accepts it.
    virtual INaxDocObject* selected() = 0;
    // slot 4: Ends the choice: the dialog, the filter and the offered
    // objects are let go.
    virtual void close() = 0;
};
