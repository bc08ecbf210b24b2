/*
 * Busy steps, prompts and key names asked for by the module are passed to a display or answered
 * with fixed texts. A block pairs each beginBusy with one endBusy, either at the next begin or in
 * its destructor. The state service forwards prompts to the display, while the theme manager needs
 * no display and records its mouse button and action key calls.
 */
#include "host/services/stand_in_busy.h"

#include "frame/query_context.h"

StandInBusyBlock::~StandInBusyBlock() {
    // A block that never began must not end a step, as the display may be showing one begun by
    // another block.
    if (begun_) display_.endBusy();
}

bool StandInBusyBlock::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<IGuiBusyBlock*>(this),
                              IGuiBusyBlock::kInterfaceName);
}

INaxUnknown* StandInBusyBlock::create(BusyDisplay& display, void** iface) {
    auto* block = new StandInBusyBlock(display);
    *iface = static_cast<IGuiBusyBlock*>(block);
    return static_cast<IGuiBusyBlock*>(block);
}

void StandInBusyBlock::begin(const LumWString& text, int abortable) {
    // The earlier step is ended before the new one starts, so the single endBusy in the destructor
    // still balances after any number of begins.
    if (begun_) display_.endBusy();
    begun_ = true;
    display_.beginBusy(text.utf8(), abortable != 0);
}

bool StandInBusyState::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<IGuiBusyState*>(this),
                              IGuiBusyState::kInterfaceName);
}

void StandInBusyState::setPrompt(const LumWString& text) {
    display_.setPrompt(text.utf8());
}

bool StandInThemeMgr::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<IGuiThemeMgr*>(this),
                              IGuiThemeMgr::kInterfaceName);
}

void StandInThemeMgr::abortKeyName(LumWString& name, int) {
    // The form argument is ignored: each form gets the same key name.
    name = LumWString::fromUtf8(abortKey_.c_str());
}

void StandInThemeMgr::mouseButtonText(LumWString& text, int button) {
    record_.add("mouseButtonText " + std::to_string(button));
    // Buttons count from 0 but unnamed ones are shown counting from 1, so button 2 gives "Button
    // 3".
    const std::string name = button == 0   ? "Left drag"
                             : button == 1 ? "Right drag"
                                           : "Button " + std::to_string(button + 1);
    text = LumWString::fromUtf8(name.c_str());
}

void StandInThemeMgr::actionKeyText(LumWString& text, const char* action, int form) {
    // A null action is treated as an empty name, which is still recorded and gets an empty key
    // text.
    const std::string name = action ? action : "";
    record_.add("actionKeyText " + name + " " + std::to_string(form));
    // The match is exact, including case, so "undo" gets no key. The form goes into the record but
    // does not change the answer.
    const char* key = name == "Clear All" ? "Ctrl+D"
                      : name == "Undo"    ? "Ctrl+Z"
                      : name == "Redo"    ? "Ctrl+Y"
                                          : "";
    text = LumWString::fromUtf8(key);
}
