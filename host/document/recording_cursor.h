#pragma once
// The stand-in host's mouse cursor: a stack of entries, each an owner (the
// command that pushed it) and a cursor id. `current` answers the top entry's
// id (the view's own cursor, 0 unless set, on an empty stack); `set` changes the owner's entry;
// `pop` removes the owner's topmost entry. Every call is recorded ("push 4", "set 15").

#include <string>
#include <utility>
#include <vector>

#include "host/services/call_log.h"
#include "host_api/igui_cursor.h"

class RecordingCursor : public virtual IGuiCursor {
public:
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "RecordingCursor"; }

    int current(int a) override;
    void push(const void* owner, int id, int a) override;
    void set(const void* owner, int id) override;
    void pop(const void* owner, int a) override;

    int depth() const { return static_cast<int>(stack_.size()); }
    // The cursor the view shows when no entry is pushed.
    void setViewCursor(int id) { viewCursor_ = id; }
    std::vector<std::string> calls() const { return record_.calls(); }
    // Copies every call from now on into `log` as "cursor CALL" (none: null).
    void copyCallsInto(CallLog* log) { record_.copyInto(log, "cursor"); }

private:
    std::vector<std::pair<const void*, int>> stack_;
    int viewCursor_ = 0;
    CallRecord record_;
};
