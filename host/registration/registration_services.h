#pragma once
// Offers the stand-in registration services on a stand-in host:
// "IAligner", "IAligner_Input_Points", "IAligner_Input_Scan",
// "IAlignmentRefSetSampler", "IPointGridProjector" and
// "IGlobalAlignerProjector" (a new object on every look-up) and
// "IGlobalAlignerUtil" (one service). The two aligner inputs share one
// cache of indexed clouds for the host's life.

class StandInHook;

// False when the host refused any of them.
bool addRegistrationServices(StandInHook& host);
