#pragma once
// StandInRegionHandler: the host's region handler over a point object's
// arrays ("IPointRegionHandler", a new one per look-up, owned by the
// caller), answering "INaxRegionHandler", "INaxInitRegionHandler" and
// "INaxPointSetInterface". It keeps what it is given: the point source, the
// value and parameter, the normals with their flag, the point mask and the
// scan-line records (pointers, not copies). Its regions are its own named
// bit vectors over the point numbers, numbered from 1.

#include <memory>
#include <vector>

#include "frame/lum_wstring.h"
#include "host_api/inax_init_region_handler.h"
#include "host_api/inax_point_set_interface.h"
#include "host_api/inax_region_handler.h"
#include "host_api/ipoint_region_handler.h"
#include "runtime/bit_vector.h"

class StandInRegionHandler : public virtual IPointRegionHandler,
                             public virtual INaxRegionHandler,
                             public virtual INaxInitRegionHandler,
                             public virtual INaxPointSetInterface {
public:
    static constexpr const char kClassName[] = "StandInRegionHandler";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    // IPointRegionHandler
    void init(RealPArray* points, int value, int parameter, RealPArray* normals, int normalsUsable,
              BitVector* mask) override;
    void setScanLines(INaxScanLineArray* lines) override { scanLines_ = lines; }

    // INaxRegionHandler
    int regionCount() const override { return static_cast<int>(regions_.size()); }
    int addRegion() override;
    void setRegionName(int i, const LumWString& name) override;
    BitVector* regionBits(int i) override;
    void resetRegions() override { regions_.clear(); }

    // INaxInitRegionHandler
    bool initRegion(INaxDSRSet<int>* members, int region) override;

    // INaxPointSetInterface
    int pointCount() const override;
    bool position(int i, double* xyz) const override;
    bool normal(int i, double* xyz) const override;
    const BitVector* regionMembers(int k) const override;

    RealPArray* points() const { return points_; }
    int value() const { return value_; }
    int parameter() const { return parameter_; }
    RealPArray* normals() const { return normals_; }
    int normalsUsable() const { return normalsUsable_; }
    BitVector* mask() const { return mask_; }
    INaxScanLineArray* scanLines() const { return scanLines_; }
    int inits() const { return inits_; }
    const LumWString& regionName(int i) const { return regions_.at(i - 1).name; }

    // A new handler with its IPointRegionHandler interface in *iface (the
    // host's answer to a look-up of "IPointRegionHandler").
    static INaxUnknown* create(void** iface);

private:
    struct Region {
        LumWString name;
        BitVector members{0};
    };
    bool usable(int i) const;

    RealPArray* points_ = nullptr;
    int value_ = 0;
    int parameter_ = 0;
    RealPArray* normals_ = nullptr;
    int normalsUsable_ = 0;
    BitVector* mask_ = nullptr;
    INaxScanLineArray* scanLines_ = nullptr;
    int inits_ = 0;
    std::vector<Region> regions_;
};
