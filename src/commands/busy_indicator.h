#pragma once
// BusyIndicator: the host's busy indicator for one long step of a command,
// shown from construction to destruction. Without the host's busy block the
// step runs without it.

#include "frame/iptr.h"
#include "host_api/igui_busy_block.h"

class BusyIndicator {
public:
    // An indicator with no text.
    BusyIndicator();
    // The text is shown as given (already translated); `abortable` is 1
    // when the user may abort the step.
    explicit BusyIndicator(const LumWString& text, int abortable = 0);
    BusyIndicator(const BusyIndicator&) = delete;
    BusyIndicator& operator=(const BusyIndicator&) = delete;

    bool shown() const { return static_cast<bool>(block_); }

private:
    SPtr<IGuiBusyBlock> block_;
};

// The text of a long step that the user can abort: the translated message
// with "%1" filled by the name of the abort key from the host theme manager.
// Without a theme manager the assertion "theThemeMgr" is reported (at the
// given source file and line) and "%1" stays empty.
LumWString abortableBusyText(const char* message, const char* sourceFile, int line);
