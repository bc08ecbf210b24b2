#pragma once
// The stand-in host's creation of feature objects: for each host feature
// class identifier (geometry/datum_host_features.h) a new object of that
// class, when it is asked for the interface of its row.

class LumCString;
class NaxID;

// A new feature object handed over with count 0 (the caller adds the
// reference that keeps it), its interface of that name in *out; answers 1.
// Any other identifier or interface name answers 0 and writes nothing.
int createStandInFeature(const NaxID* classId, const LumCString* interfaceName, void** out);
