#pragma once
// Offers the stand-in grid services on a stand-in host, each a new object
// on every look-up: "INaxGridIter" (StandInGridIter), "INaxGridUtil"
// (StandInGridUtil) and "IGrid_NormalCalculator"
// (StandInGridNormalCalculator).

class StandInHook;

// False when the host refused any of them.
bool addGridServices(StandInHook& host);
