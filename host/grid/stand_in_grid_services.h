#pragma once
// Offers the stand-in grid services on a stand-in host, each a new object
// on every look-up: "INaxGridIter" (StandInGridIter), "INaxGridUtil"
// (StandInGridUtil), "IGrid_NormalCalculator" (StandInGridNormalCalculator),
// "IGrid_EdgeSet" (StandInGridEdgeSet), "IGrid_LocatorCalculator"
// (StandInGridLocatorCalculator) and "INaxScan" (an empty scan object made
// by name, StandInScanObject).

class StandInHook;

// False when the host refused any of them.
bool addGridServices(StandInHook& host);
