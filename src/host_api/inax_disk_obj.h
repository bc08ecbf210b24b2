#pragma once
// INaxDiskObj: a point object kept on disk and streamed through memory in
// chunks: float positions and, optionally, float normals (the normal count
// is either 0 or the point count). Cursors are 0-based point positions; a
// read or a write moves its cursor on by the points it handled. An I/O
// failure (a short read, a write that did not complete) leaves the object
// in error: the operation answers false and every later one does nothing.
//
// Operations in slot order (the ones the point tools use).

#include "frame/nax_object.h"

class RealPArray;

class INaxDiskObj : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxDiskObj";

    // slot 0: The number of points.
    virtual int pointCount() = 0;
    // slot 1: The number of normals (0 or the point count).
    virtual int normalCount() = 0;
    // slot 2: Moves the point cursor to point `index` (0-based); false
    // outside 0..pointCount().
    virtual bool seekPoints(int index) = 0;
    // slot 3: Moves the normal cursor the same way.
    virtual bool seekNormals(int index) = 0;
    // slot 4: Appends the next n points to `points` and, when given, the
    // next n normals to `normals`; false, in error, when fewer are left or
    // the file cannot be read.
    virtual bool readChunk(RealPArray* points, RealPArray* normals, int n) = 0;
    // slot 5: Writes points 1..n of `points` (and of `normals`, when given)
    // at the cursors (n = -1: every point of `points`); false, in error,
    // when that passes the end of an object made from arrays or the write
    // fails. An object opened for writing grows with its writes. (write)
    virtual bool writeChunk(RealPArray* points, RealPArray* normals, int n) = 0;
    // slot 6: Makes the written data durable; false when the object is in
    // error or the flush fails. (finish)
    virtual bool finishWriting() = 0;
    // slot 7: Whether an I/O failure happened.
    virtual bool failed() = 0;
    // slot 8: Starts a new, empty object over new temporary files for
    // writing; `mode` bit 1: positions (always), bit 2: the points are
    // ordered along an axis, bit 4: normals follow. The second argument is
    // the open kind (2: create). What the object held before goes. False
    // when the files cannot be made.
    virtual bool open(int mode, int kind) = 0;
    // slot 9: Removes the object's files; it holds no points afterwards.
    virtual void close() = 0;
};
