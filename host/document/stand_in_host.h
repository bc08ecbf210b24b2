#pragma once
// StandInHost: the stand-in host as the program and the tests run it, the
// hook (host/services/stand_in_hook.h) with the objects every module run
// looks up offered from the start: "INaxRandom" (a new generator per
// look-up), "INaxPoints" (a new, empty point object per look-up) and the
// point set and neighbourhood search names (new objects per look-up, see
// host/search/neighbourhood_services.h), the grid services with "INaxScan"
// (see host/grid/stand_in_grid_services.h), the mesh services "ITrist",
// "IComplex2D" and "INaxMesh" (host/mesh), "IPointRegionHandler" (a new
// region handler per look-up), the phases of document objects
// ("IPhaseService"), the feature modifier ("INaxFeatureModifier", which
// edits nothing here), "INurbUtils" (the surface-patch service,
// host/services/stand_in_nurb_utils.h) and "ITemporaryFiles" (the list of
// the temporary files a run has open, host/io/temporary_file_list.h). It
// creates the host's feature objects (host/features) by class identifier.

#include "host/services/stand_in_hook.h"

class StandInHost : public StandInHook {
public:
    StandInHost();

    // A feature object of each host feature class, when asked for the
    // interface of its row, handed over with count 0 (the caller adds the
    // reference that keeps it); 0 for any other class.
    int createInstance(const NaxID* classId, const LumCString* interfaceName, void** out) override;
};
