/*
 * A date or time object takes a snapshot of the current instant when today or now is called, and
 * its getters answer from that snapshot. StandInClock::read chooses the source: the fixed reading
 * first, then the environment, then the system clock. The fixed reading is shared by all objects
 * and threads, so a mutex guards it.
 */
#include "host/services/stand_in_clock.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <mutex>

#include "frame/query_context.h"

namespace {

std::mutex clockMutex;
std::optional<ClockReading> fixedReading;

ClockReading fromTm(const std::tm& t) {
    ClockReading r;
    // std::tm counts years from 1900 and months from 0, so tm_year 124 with tm_mon 0 becomes
    // January 2024.
    r.year = t.tm_year + 1900;
    r.month = t.tm_mon + 1;
    r.day = t.tm_mday;
    r.hour = t.tm_hour;
    r.minute = t.tm_min;
    r.second = t.tm_sec;
    return r;
}

// SOURCE_DATE_EPOCH as seconds since 1970; false when unset or not a
// whole number.
bool sourceDateEpoch(std::time_t* instant) {
    const char* text = std::getenv("SOURCE_DATE_EPOCH");
    if (!text || !*text) return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not reset it on success, so an old error would
    // otherwise make a good number look bad.
    errno = 0;
    const long long seconds = std::strtoll(text, &end, 10);
    // Trailing characters are refused, so "12x" counts as no instant at all rather than as 12.
    // Negative values are refused too.
    if (errno != 0 || *end != '\0' || seconds < 0) return false;
    *instant = static_cast<std::time_t>(seconds);
    return true;
}

}  // namespace

void StandInClock::setFixedInstant(const std::optional<ClockReading>& reading) {
    std::lock_guard<std::mutex> lock(clockMutex);
    fixedReading = reading;
}

ClockReading StandInClock::read() {
    {
        std::lock_guard<std::mutex> lock(clockMutex);
        // A fixed reading is returned exactly as it was set, with no time zone conversion.
        if (fixedReading) return *fixedReading;
    }
    std::tm parts{};
    std::time_t instant = 0;
    if (sourceDateEpoch(&instant)) {
        // The _r variants write into the local `parts`, so threads reading at once do not share
        // the C library's static buffer.
        gmtime_r(&instant, &parts);
    } else {
        instant = std::time(nullptr);
        localtime_r(&instant, &parts);
    }
    return fromTm(parts);
}

INaxUnknown* StandInDate::create(void** iface) {
    // Until today is called, the new object answers 1 January 1970.
    auto* date = new StandInDate;
    *iface = static_cast<INaxDate*>(date);
    return static_cast<INaxDate*>(date);
}

bool StandInDate::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<INaxDate*>(this),
                              INaxDate::kInterfaceName);
}

INaxUnknown* StandInTime::create(void** iface) {
    // Until now is called, the new object answers 00:00:00.
    auto* time = new StandInTime;
    *iface = static_cast<INaxTime*>(time);
    return static_cast<INaxTime*>(time);
}

bool StandInTime::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<INaxTime*>(this),
                              INaxTime::kInterfaceName);
}
