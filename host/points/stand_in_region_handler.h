#pragma once
// StandInRegionHandler: the host's region handler over a point object's
// arrays ("IPointRegionHandler", a new one per look-up, owned by the
// caller), answering "INaxRegionHandler". It keeps what it is given: the
// point source, the value and parameter, the normals with their flag, the
// point mask and the scan-line records (pointers, not copies).

#include "host_api/inax_region_handler.h"
#include "host_api/ipoint_region_handler.h"

class StandInRegionHandler : public virtual IPointRegionHandler, public virtual INaxRegionHandler {
public:
    static constexpr const char kClassName[] = "StandInRegionHandler";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    void init(RealPArray* points, int value, int parameter, RealPArray* normals, int normalsUsable,
              BitVector* mask) override;
    void setScanLines(INaxScanLineArray* lines) override { scanLines_ = lines; }

    RealPArray* points() const { return points_; }
    int value() const { return value_; }
    int parameter() const { return parameter_; }
    RealPArray* normals() const { return normals_; }
    int normalsUsable() const { return normalsUsable_; }
    BitVector* mask() const { return mask_; }
    INaxScanLineArray* scanLines() const { return scanLines_; }
    int inits() const { return inits_; }

    // A new handler with its IPointRegionHandler interface in *iface (the
    // host's answer to a look-up of "IPointRegionHandler").
    static INaxUnknown* create(void** iface);

private:
    RealPArray* points_ = nullptr;
    int value_ = 0;
    int parameter_ = 0;
    RealPArray* normals_ = nullptr;
    int normalsUsable_ = 0;
    BitVector* mask_ = nullptr;
    INaxScanLineArray* scanLines_ = nullptr;
    int inits_ = 0;
};
