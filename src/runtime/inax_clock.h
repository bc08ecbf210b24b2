#pragma once
// INaxClock: a stop-watch. Start it, stop it, read the elapsed seconds or
// print them as hours, minutes and seconds.

#include <iosfwd>

#include "frame/nax_object.h"

class INaxClock : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxClock";

    // slot 0: the system has a counter to measure with.
    virtual bool isAvailable() = 0;
    // slot 1: runs from now.
    virtual void start() = 0;
    // slot 2: stops; the elapsed time stays.
    virtual void stop() = 0;
    // slot 3: stopped with an elapsed time of 0.
    virtual void reset() = 0;
    // slot 4: seconds from the start to now while running, else to the stop.
    virtual double elapsed() = 0;
    // slot 5: "** Time: hh:mm:ss  " and a line end; flushes the stream.
    virtual std::ostream& print(std::ostream& out) = 0;
};
