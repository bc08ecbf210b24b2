#pragma once
// INaxPointSource: a point source too large for memory that a sweep tool
// samples chunk by chunk: its points are delivered ordered along one axis,
// read in runs from a position, and replaced at the end by a finished disk
// object (INaxDiskObj) holding the kept points.
//
// Operations in slot order.

#include "frame/nax_object.h"

class INaxDiskObj;
class RealPArray;

class INaxPointSource : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxPointSource";

    // slot 0: The number of points.
    virtual int pointCount() = 0;
    // slot 1: The source's flag: its points were ordered along the axis by
    // the host (a disk object written from it keeps that mark, mode bit 2).
    virtual bool flag() = 0;
    // slot 2: Whether a normal follows every position.
    virtual bool hasNormals() = 0;
    // slot 3: The next read starts at point `index` (0-based); false
    // outside 0..pointCount().
    virtual bool seek(int index) = 0;
    // slot 4: Appends the next n points to `positions` and, when the source
    // has normals and `normals` is given, their normals; false, nothing
    // appended, when fewer are left or the read fails.
    virtual bool read(RealPArray* positions, RealPArray* normals, int n) = 0;
    // slot 5: From now on the source delivers the disk object's points
    // (finished, not null) from point 0; false when they cannot be taken.
    virtual bool takeDiskObject(INaxDiskObj* disk) = 0;
};
