#include "host/services/stand_in_busy.h"

#include "frame/query_context.h"

StandInBusyBlock::~StandInBusyBlock() {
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
    name = LumWString::fromUtf8(abortKey_.c_str());
}
