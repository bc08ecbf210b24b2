#pragma once
// INaxGuiPersistence: keeps a dialog's values between runs (a new object per
// look-up): controls are named with a key and a default, restore fills
// them from the settings, save writes them back.
//
// Operations in slot order.

#include "frame/lum_cstring.h"
#include "frame/nax_object.h"

class IGuiDialogBuilder;

class INaxGuiPersistence : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxGuiPersistence";

    // slot 0: The dialog (held until the next attach) and the section the
    // values are kept under; forgets the controls named before.
    virtual void attach(IGuiDialogBuilder* dialog, const LumCString& section) = 0;
    // slots 1-3: A control of the dialog kept under the key: a check box, a
    // whole number (an integer edit or a drop-down list's item) or a
    // number.
    virtual void addBool(int id, const LumCString& key, bool fallback) = 0;
    virtual void addInt(int id, const LumCString& key, int fallback) = 0;
    virtual void addDouble(int id, const LumCString& key, double fallback) = 0;
    // slot 4: Sets every named control to its kept value (its default when
    // none is kept).
    virtual void restore() = 0;
    // slot 5: Keeps every named control's value.
    virtual void save() = 0;
};
