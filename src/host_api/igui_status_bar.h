#pragma once
// IGuiStatusBar: the prompt line of the host's status bar, a service looked
// up by name. A command that shows a prompt of its own saves the text
// shown before it (push, keyed by the command) and puts it back when it
// finishes (pop).
//
// Operations in slot order.

#include "frame/lum_wstring.h"
#include "frame/nax_object.h"

class IGuiStatusBar : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IGuiStatusBar";

    // slot 0: The text shown now, written into `text`.
    virtual void text(LumWString& text) = 0;
    // slot 1: Saves `text` for `owner`, to be shown again by pop.
    virtual void push(const void* owner, const LumWString& text) = 0;
    // slot 2: Shows again the text saved for `owner` and forgets it; nothing
    // when none was saved.
    virtual void pop(const void* owner) = 0;
    // slot 3: Shows `text` as `owner`'s prompt.
    virtual void setText(const void* owner, const LumWString& text) = 0;
    // slot 4: Starts the progress line anew at `percent` (0: empty), so the
    // next long step's progress does not continue from an earlier one's.
    virtual void resetProgress(int percent) = 0;
};
