#pragma once
// What the commands that combine objects into one new object share: the
// document counter that numbers the new objects ("Merged Points %1"), and
// taking an earlier result of the same dialog out again.

#include "frame/lum_wstring.h"

class CompBaseCmdInt;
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
