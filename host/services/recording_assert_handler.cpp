/*
 * Failed assertions are turned into entries of a list that can be read while other threads are
 * still reporting. assertFailed appends to it, reports and count read it, and clear empties it.
 * Each of them takes the same mutex first.
 */
#include "host/services/recording_assert_handler.h"

#include "frame/query_context.h"

bool RecordingAssertHandler::queryInterface(const char* name, void* context, bool) {
    // The interface name is tried only when the class look-up answers false. The cast picks the
    // interface subobject, whose address can differ from `this` under virtual inheritance.
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<INaxAssertHandlerCB*>(this),
                              INaxAssertHandlerCB::kInterfaceName);
}

int RecordingAssertHandler::assertFailed(const char* expression, const char* file, int line) {
    std::lock_guard lock(mutex_);
    // A null expression or file is stored as empty text, since building a std::string from a null
    // pointer is undefined.
    reports_.push_back({expression ? expression : "", file ? file : "", line});
    return 0;
}

std::vector<RecordingAssertHandler::Report> RecordingAssertHandler::reports() const {
    std::lock_guard lock(mutex_);
    return reports_;
}

size_t RecordingAssertHandler::count() const {
    std::lock_guard lock(mutex_);
    return reports_.size();
}

void RecordingAssertHandler::clear() {
    std::lock_guard lock(mutex_);
    reports_.clear();
}
