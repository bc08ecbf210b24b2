#pragma once
// IPointGridEnveler: turns a host scan into a new host mesh (PointGridEnveler).
// Made by the interface name "IPointGridEnveler". Operations in slot order.

#include "frame/nax_object.h"

class INaxMesh;
class INaxScan;

class IPointGridEnveler : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPointGridEnveler";

    // slot 0: A new host mesh ("INaxMesh") of the scan's selected cells
    // (option 1; the valid cells when nothing is selected or option is 0),
    // two triangles per cell. The answer holds one reference, the caller's.
    // Null for a null scan, one without data, or when no triangle results.
    virtual INaxMesh* envel(INaxScan* scan, int option) = 0;
};
