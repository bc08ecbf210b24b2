#pragma once
// The stand-in host's mouse cursor: a stack of entries, each an owner (the
// command that pushed it) and a cursor id. `current` answers the top entry's
// id (0 on an empty stack); `set` changes the owner's entry; `pop` removes
// the owner's topmost entry. Every call is recorded ("push 4", "set 15").

#include <string>
#include <utility>
#include <vector>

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
    const std::vector<std::string>& calls() const { return calls_; }

private:
    std::vector<std::pair<const void*, int>> stack_;
    std::vector<std::string> calls_;
};
