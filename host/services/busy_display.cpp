#include "host/services/busy_display.h"

void BusyDisplay::beginBusy(const std::string& text, bool) {
    std::lock_guard lock(mutex_);
    lines_.push_back("begin " + text);
    ++open_;
}

void BusyDisplay::endBusy() {
    std::lock_guard lock(mutex_);
    lines_.push_back("end");
    if (open_ > 0) --open_;
}

void BusyDisplay::setPrompt(const std::string& text) {
    std::lock_guard lock(mutex_);
    lines_.push_back("prompt " + text);
}

std::vector<std::string> BusyDisplay::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

int BusyDisplay::openSteps() const {
    std::lock_guard lock(mutex_);
    return open_;
}
