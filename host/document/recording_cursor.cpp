#include "host/document/recording_cursor.h"

#include "frame/query_context.h"

bool RecordingCursor::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<IGuiCursor*>(this),
                              IGuiCursor::kInterfaceName);
}

int RecordingCursor::current(int) {
    return stack_.empty() ? 0 : stack_.back().second;
}

void RecordingCursor::push(const void* owner, int id, int) {
    calls_.push_back("push " + std::to_string(id));
    stack_.emplace_back(owner, id);
}

void RecordingCursor::set(const void* owner, int id) {
    calls_.push_back("set " + std::to_string(id));
    for (auto it = stack_.rbegin(); it != stack_.rend(); ++it)
        if (it->first == owner) {
            it->second = id;
            return;
        }
}

void RecordingCursor::pop(const void* owner, int) {
    calls_.push_back("pop");
    for (auto it = stack_.rbegin(); it != stack_.rend(); ++it)
        if (it->first == owner) {
            stack_.erase(std::next(it).base());
            return;
        }
}
