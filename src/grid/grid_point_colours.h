#pragma once
// The module's own point array behind a scan's array interface, for the
// colour operations the interface does not carry.

class IRealPArray;
class RealPArray;

// The RealPArray behind the interface, or null.
RealPArray* asRealPArray(IRealPArray* array);
// The same when the points carry colours; null otherwise.
RealPArray* colouredArray(IRealPArray* array);
