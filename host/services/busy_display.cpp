/*
 * Turns each step and prompt into a recorded line and keeps an atomic count of open steps.
 */
#include "host/services/busy_display.h"

void BusyDisplay::beginBusy(const std::string& text, bool abortable) {
    std::string line = "begin";
    if (abortable) line += " abortable";
    if (!text.empty()) line += " " + text;
    ++open_;
    record_.add(line);
}

void BusyDisplay::endBusy() {
    int open = open_.load();
    // Stops at 0, so an unmatched end leaves no negative count; a failed exchange reloads open.
    while (open > 0 && !open_.compare_exchange_weak(open, open - 1)) {
    }
    record_.add("end");
}

void BusyDisplay::setPrompt(const std::string& text) {
    record_.add("prompt " + text);
}
