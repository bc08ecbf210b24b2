/*
 * Cursor changes are kept as a stack of owner and id pairs, searched from the top down, so an
 * owner that pushed twice has its later entry changed or removed first. A set or pop from an owner
 * without an entry is still recorded but leaves the stack alone.
 */
#include "host/document/recording_cursor.h"

#include "frame/query_context.h"

bool RecordingCursor::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<IGuiCursor*>(this),
                              IGuiCursor::kInterfaceName);
}

int RecordingCursor::current(int) {
    return stack_.empty() ? viewCursor_ : stack_.back().second;
}

void RecordingCursor::push(const void* owner, int id, int) {
    record_.add("push " + std::to_string(id));
    stack_.emplace_back(owner, id);
}

void RecordingCursor::set(const void* owner, int id) {
    record_.add("set " + std::to_string(id));
    for (auto it = stack_.rbegin(); it != stack_.rend(); ++it)
        if (it->first == owner) {
            it->second = id;
            return;
        }
}

void RecordingCursor::pop(const void* owner, int) {
    record_.add("pop");
    for (auto it = stack_.rbegin(); it != stack_.rend(); ++it)
        if (it->first == owner) {
            // A reverse iterator's base() is the element after it, so it steps on once to make
            // erase hit the matched entry.
            stack_.erase(std::next(it).base());
            return;
        }
}
