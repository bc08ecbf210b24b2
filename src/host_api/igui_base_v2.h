#pragma once
// IGuiBaseV2: the second interface of the host's command dialog, asked for by
// name from the dialog builder while a command builds its dialog. A section
// brackets a check group and the controls under it, so that the host can lay
// them out as one block.
//
// Operations in slot order.

#include "frame/nax_object.h"

class IGuiBaseV2 : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IGuiBaseV2";

    // slot 0: Opens a section; the controls added until endSection belong to it.
    virtual void beginSection() = 0;
    // slot 1: Closes the section opened last.
    virtual void endSection() = 0;
};
