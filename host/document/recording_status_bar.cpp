/*
 * Keeps the shown text apart from a stack of saved texts for each owner, so one owner's pop never
 * takes another's text. A pop shows the owner's newest saved text.
 */
#include "host/document/recording_status_bar.h"

#include "frame/query_context.h"

bool RecordingStatusBar::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IGuiStatusBar*>(this),
                              IGuiStatusBar::kInterfaceName);
}

void RecordingStatusBar::text(LumWString& text) {
    record_.add("text");
    text = LumWString::fromUtf8(shown_.c_str());
}

void RecordingStatusBar::push(const void* owner, const LumWString& text) {
    record_.add(std::string("push ") + text.utf8());
    // Saves the text passed in, not the one shown, and leaves the display alone: push "A", setText
    // "B", then pop shows "A".
    saved_[owner].push_back(text.utf8());
}

void RecordingStatusBar::pop(const void* owner) {
    record_.add("pop");
    auto it = saved_.find(owner);
    // With nothing saved for this owner, the shown text stays.
    if (it == saved_.end() || it->second.empty()) return;
    shown_ = it->second.back();
    it->second.pop_back();
    if (it->second.empty()) saved_.erase(it);
}

void RecordingStatusBar::setText(const void*, const LumWString& text) {
    record_.add(std::string("setText ") + text.utf8());
    shown_ = text.utf8();
}

void RecordingStatusBar::resetProgress(int percent) {
    record_.add("resetProgress " + std::to_string(percent));
    // The record keeps the number as given, the position is clamped to 0..100: 130 is recorded as
    // 130 and stored as 100.
    progress_ = percent < 0 ? 0 : (percent > 100 ? 100 : percent);
}

int RecordingStatusBar::savedFor(const void* owner) const {
    auto it = saved_.find(owner);
    return it == saved_.end() ? 0 : static_cast<int>(it->second.size());
}
