/*
 * Shows the host's busy block during a long step and builds the text that names the abort key.
 */
#include "commands/busy_indicator.h"

#include "frame/translate_message.h"
#include "host_api/igui_theme_mgr.h"

BusyIndicator::BusyIndicator() : BusyIndicator(LumWString::empty(), 0) {}

BusyIndicator::BusyIndicator(const LumWString& text, int abortable) {
    // The default-constructed block_ has already bound the host's service, if there is one, before
    // this test.
    if (block_) block_->begin(text, abortable);
}

LumWString abortableBusyText(const char* message, const char* sourceFile, int line) {
    SPtr<IGuiThemeMgr> themeMgr;
    LumWString key;
    if (themeMgr)
        themeMgr->abortKeyName(key, 1);
    else
        naxAssert("theThemeMgr", sourceFile, line);
    LumWString text;
    translateMessage(text, message, &key);
    return text;
}
