#pragma once
// INaxScan: the host's ordered-scan model of a document object, answered by
// its "ScanModel" part. The commands only ask for it by name (to tell scan
// objects from point objects); its operations come with the grid tools that
// call them.

#include "frame/nax_object.h"

class INaxScan : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxScan";
};
