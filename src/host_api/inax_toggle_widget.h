#pragma once
// INaxToggleWidget: the host's check box for one on/off setting, placed in a
// command's dialog; it shows the setting and writes it back, and the
// command itself never reads it. One per user, created by the name
// "INaxToggleWidget". Operations in slot order.

#include "frame/nax_object.h"

class IGuiDialogBuilder;
class LumCString;
class LumWString;

class INaxToggleWidget : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxToggleWidget";

    // slot 0: The settings key the widget shows and writes.
    virtual void bind(const LumCString& key) = 0;
    // slot 1: Adds the widget's check box to the dialog being built.
    virtual void addToDialog(IGuiDialogBuilder* builder, const LumWString& label) = 0;
};
