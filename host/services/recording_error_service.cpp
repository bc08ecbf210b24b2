/*
 * Messages from the module are converted to plain strings and appended to a list in the order they
 * get the lock. show does the conversion, while messages, count and clear work on the stored
 * records. A mutex guards the list, and readers receive a copy that later messages do not change.
 */
#include "host/services/recording_error_service.h"

#include "frame/lum_cstring.h"
#include "frame/lum_wstring.h"
#include "frame/query_context.h"

bool RecordingErrorService::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<INaxErrorService*>(this),
                              INaxErrorService::kInterfaceName);
}

int RecordingErrorService::show(const LumWString& message, int* kind, const LumCString& extra) {
    // The record is filled before the lock is taken, so text conversion does not hold up other
    // threads.
    Message record;
    record.text = message.utf8();
    // A missing kind is recorded as 0, so it looks the same as a kind of 0 that was passed in.
    record.kind = kind ? *kind : 0;
    record.extra = extra.c_str() ? extra.c_str() : "";
    std::lock_guard lock(mutex_);
    messages_.push_back(record);
    return 0;
}

std::vector<RecordingErrorService::Message> RecordingErrorService::messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
}

size_t RecordingErrorService::count() const {
    std::lock_guard lock(mutex_);
    return messages_.size();
}

void RecordingErrorService::clear() {
    std::lock_guard lock(mutex_);
    messages_.clear();
}
