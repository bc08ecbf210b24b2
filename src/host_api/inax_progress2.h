#pragma once
// The second form of the progress service: the operations of INaxProgress,
// two notifications without arguments, and the progress display with a
// text that a long operation opens for itself. The module's LumProgress
// implements it; the module never calls the two notifications.

#include "host_api/inax_progress.h"

class INaxProgress2 : public virtual INaxProgress {
public:
    static constexpr const char kInterfaceName[] = "INaxProgress2";

    // slots 10 and 11 (after the ten of INaxProgress): notifications
    // without arguments.
    virtual void notify10() = 0;
    virtual void notify11() = 0;
    // slot 12: Opens the display for `owner` (the object doing the work)
    // with a text naming the stage; text() answers it from now on.
    virtual void openDisplay(INaxUnknown* owner, const LumWString& text) = 0;
    // slot 13: The next stage's text.
    virtual void setDisplayText(const LumWString& text) = 0;
    // slot 14: Closes the display; text() is empty again.
    virtual void closeDisplay() = 0;
};
