#pragma once
// The stand-in host's date and time ("INaxDate", "INaxTime", a new object
// per look-up). today and now read the local clock, or, when the
// environment variable SOURCE_DATE_EPOCH holds a number of seconds since
// 1970, that instant as a UTC date and time whatever the time zone, so that
// a file stamped with them can be made again byte for byte. A test fixes
// the instant with StandInClock::setFixedInstant.

#include <cstdint>
#include <optional>

#include "host_api/inax_date.h"
#include "host_api/inax_time.h"

// The instant the date and time objects read.
struct ClockReading {
    int year = 1970, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
};

namespace StandInClock {
// A fixed reading for every later today and now (none: the clock again).
void setFixedInstant(const std::optional<ClockReading>& reading);
// The fixed reading, else SOURCE_DATE_EPOCH's instant in UTC, else the
// local time.
ClockReading read();
}  // namespace StandInClock

class StandInDate : public virtual INaxDate {
public:
    static constexpr const char kClassName[] = "StandInDate";
    static INaxUnknown* create(void** iface);

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    void today() override { reading_ = StandInClock::read(); }
    int day() const override { return reading_.day; }
    int month() const override { return reading_.month; }
    int year() const override { return reading_.year; }

private:
    ClockReading reading_;
};

class StandInTime : public virtual INaxTime {
public:
    static constexpr const char kClassName[] = "StandInTime";
    static INaxUnknown* create(void** iface);

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    void now() override { reading_ = StandInClock::read(); }
    int hour() const override { return reading_.hour; }
    int minute() const override { return reading_.minute; }
    int second() const override { return reading_.second; }

private:
    ClockReading reading_;
};
