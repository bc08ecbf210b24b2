#pragma once
// PointReloader: brings back the points an earlier sampling removed from a
// host point object (IPointReloader). When the object was sampled (its
// sample ratio is not 1) and its source file can be read again, the file's
// points are read into a new point object; those lying in the cells the
// object's current points occupy (the cells of the reload box kept in its
// information record) replace the object's points, and the result is
// thinned to the share asked for, evenly in index order; the object's
// sample ratio becomes the share of the file's points in those cells that
// it keeps (1 when it keeps them all, so that a later reload keeps what was
// done to them since, as on an object never sampled). Otherwise only the
// thinning runs on the points the object holds, and scales its sample ratio
// as a sampler does (a later reload then brings the points back).
//
// A reload never leaves fewer points than the object holds when the
// object's share of the points asked for (the share times the points of
// its file) is at least that many: the thinning keeps at least as many,
// and a reload from the file that would end with no more points than the
// object holds (the file has no more in the object's cells) leaves the
// object as it is.
//
// The whole object is recorded (every part) in its history before it
// changes, so undo brings the points back. A failed reload (no readable
// source, an unset reload box, a bad share) changes nothing.
//
// Registered as "PointReloader".

#include "tools/ipoint_reloader.h"

class BitVector;

class PointReloader : public virtual IPointReloader {
public:
    static constexpr const char kClassName[] = "PointReloader";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    // False when one is attached or the object is no point object.
    bool attach(INaxPoints* points) override;
    // Reloads (see above) and keeps about `fraction` of the live points
    // (all of them for 1 or more); `keepAttributes` 0 drops the normals,
    // colours, groups and extra data first (a reload of the file then
    // takes the file's). False without a point object, for a share that is
    // negative or not a number, and when a needed reload fails.
    bool reload(double fraction, int keepAttributes) override;

    // Keeps about `fraction` x the live points of the object (at least one
    // for a positive share, and at least `atLeast`), spread evenly in index
    // order, and deletes every other point (nothing for 1 or more).
    static void thinTo(INaxPoints& points, double fraction, int atLeast = 0);
    // The number of `live` points thinTo keeps.
    static int keptCount(double fraction, int live, int atLeast);

private:
    // The reload from the object's file; `atLeast` as for thinTo.
    bool reloadFromSource(double fraction, bool keepAttributes, int atLeast);

    INaxPoints* points_ = nullptr;  // not owned
};
