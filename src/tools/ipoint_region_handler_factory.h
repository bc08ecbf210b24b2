#pragma once
// IPointRegionHandlerFactory: makes the host's region handler for a point
// object, set up with the object's arrays. Made by the interface name
// "IPointRegionHandlerFactory". Operations in slot order.

#include "frame/nax_object.h"

class INaxPoints;
class INaxRegionHandler;

class IPointRegionHandlerFactory : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPointRegionHandlerFactory";

    // slot 0: A new host region handler ("IPointRegionHandler") over the
    // object's positions and point mask (its deleted bits), with its
    // normals and their usable flag only when `useNormals` is set and the
    // object has normals, and with its scan-line records when it has some;
    // `parameter` is passed on. Answers the handler's "INaxRegionHandler"
    // part with one reference for the caller (who releases it); null when
    // the host makes no handler, the handler does not answer that name, or
    // `points` is null.
    virtual INaxRegionHandler* createRegionHandler(INaxPoints* points, bool useNormals,
                                                   int parameter) = 0;
};
