#pragma once
// Moving points between a scan file's record (ScanCloud) and the stand-in
// host's point object, so that files can be opened into a point object and
// saved from one.
//
// Loading replaces the object's contents (resetObject): positions become a
// double array (the file's values kept exactly), normals a float array, or
// an array of 32-bit codes when the record says they were held so and every
// normal is a code's direction (marked usable only when the record says
// they are oriented: a PLY file written with oriented normals; other files
// say nothing about their orientation), colours the positions' colour
// object. Saving writes the points that are not deleted, in order, with
// their normals and colours when the object has them, whether they are
// oriented and whether they are held as 32-bit codes; the colour form is the one
// the object was loaded with (floats for an object that was not loaded
// from a file).

#include "host/io/scan_cloud.h"

class StandInPoints;

// False, nothing changed, for an inconsistent record.
bool loadPointsFromCloud(StandInPoints& points, const ScanCloud& cloud);
// `cloud` is cleared first.
void saveLivePoints(StandInPoints& points, ScanCloud& cloud);
