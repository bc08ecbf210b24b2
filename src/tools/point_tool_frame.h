#pragma once
// What the point tools share besides their records: making and handing over
// part snapshots, the live points and their bounds, clearing the selection
// and the sample-ratio bookkeeping of the samplers.

#include "frame/iptr.h"
#include "geometry/box3.h"
#include "runtime/bit_vector.h"
#include "tools/ipoint_history_state.h"

class INaxPoints;
class INaxRegionHandler;
class INaxUnknown;

// A new part snapshot made by the interface name "IPointHistoryState"
// through the host (one reference held by the answer); empty when the host
// makes none.
IPtr<IPointHistoryState> createPointHistoryState();

// Makes a snapshot of the parts of `mask`, binds it to `points` and hands
// it to the object's history at once. False, nothing recorded, when the
// host makes no snapshot or it does not bind.
bool recordPointHistoryState(INaxPoints* points, int mask);

// The point object an attach binds: the object's "INaxPoints" part; null
// when a point object is already held, or the object is null or no point
// object.
INaxPoints* pointsToAttach(const INaxPoints* held, INaxUnknown* object);
// The region handler that a point-group list (an object answering
// "INaxPointGroups") hands out; null for none.
INaxRegionHandler* regionHandlerOf(INaxUnknown* groups);

// The points 1..n (n the size of the positions) that are not deleted.
BitVector livePoints(INaxPoints& points);

// The number of points that are not deleted: the positions' size less the
// number of deleted points. With a region (the region object a caller is
// handed, asked for its "INaxGeneralPointSelection": a painted area, a box
// of space), only those of them the region covers; an object that is no
// such region covers none.
int livePointCount(INaxPoints& points, INaxUnknown* region = nullptr);

// The bounds of the points that are not deleted (with a region, of those
// the region covers, as above); an empty box (minimum the largest float,
// maximum its negative) when there are none.
Box3 liveBounds(INaxPoints& points, INaxUnknown* region = nullptr);

// Empties the selection, then tells the object pointsChanged and
// selectionChanged.
void clearPointSelection(INaxPoints& points);

// At a sampler's finish: the information record's sample ratio times the
// live count now over `countAtAttach` (a count of 0 or less counts as 1).
// No undo step restores the ratio.
void scaleSampleRatio(INaxPoints& points, int countAtAttach);

// Copies the object's progress settings (range, sink, flags) into the
// algorithm's progress part, when both have one, so that the algorithm
// reports into the object's progress and stops when the user cancels.
void copyProgressSettings(INaxUnknown& points, INaxUnknown* algorithm);
