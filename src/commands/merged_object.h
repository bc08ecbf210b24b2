#pragma once
// What the commands that combine objects into one new object share: the
// document counter that numbers the new objects ("Merged Points %1"),
// taking an earlier result of the same dialog out again, and the precision
// the result keeps.

#include "frame/lum_wstring.h"

class CompBaseCmdInt;
class RealPArray;
class NamedCounter;

// The document's counter "MergedObjectNumber" (null without the host's
// counter store).
NamedCounter* mergedObjectCounter();
// The translated "Merged Points %1", %1 the counter's value (1 without a
// counter store).
LumWString mergedObjectName();
// Moves the counter on; nothing without a counter store.
void advanceMergedObjectCounter();

// Takes the container's current object (the result an earlier apply made
// and committed) out of the command's objects and removes it from the
// document.
void removeCurrentResult(CompBaseCmdInt& command);
// Makes the command's objects the active ones again: the first the only
// active one, the others added after it.
void reactivateObjects(CompBaseCmdInt& command);

// Whether any of the command's objects (a scan or a point object) holds its
// points in doubles.
bool anySourceInDoubles(CompBaseCmdInt& command);
// A new empty array for the positions of a result made of the command's
// objects, in their precision: doubles when any of them holds doubles (so
// that data far from zero keep their precision), else floats.
RealPArray* newResultPositions(CompBaseCmdInt& command);
