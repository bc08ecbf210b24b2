/*
 * Answers interface queries by name and turns failed assertions into warnings, one mutex guarding
 * the tally and the places already printed.
 */
#include "app/printing_assert_handler.h"

#include <cstdio>

#include "frame/query_context.h"

bool PrintingAssertHandler::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<INaxAssertHandlerCB*>(this),
                              INaxAssertHandlerCB::kInterfaceName);
}

int PrintingAssertHandler::assertFailed(const char* expression, const char* file, int line) {
    std::lock_guard lock(mutex_);
    ++count_;
    const std::string place = std::string(expression ? expression : "") + '\n' +
                              (file ? file : "") + '\n' + std::to_string(line);
    if (!printed_.insert(place).second) return 0;
    // Still under the lock, so warnings from several threads come out one after another.
    std::fprintf(stderr, "cloudops: warning: assertion '%s' failed at %s:%d\n",
                 expression ? expression : "", file ? file : "", line);
    return 0;
}

int PrintingAssertHandler::count() const {
    std::lock_guard lock(mutex_);
    return count_;
}
