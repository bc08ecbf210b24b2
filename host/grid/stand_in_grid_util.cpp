#include "host/grid/stand_in_grid_util.h"

#include "data/points/ireal_p_array.h"
#include "host_api/iscan.h"
#include "runtime/bit_vector.h"

bool StandInGridUtil::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<INaxGridUtil*>(this),
                              INaxGridUtil::kInterfaceName);
}

bool StandInGridUtil::bind(IScan* scan, const BitVector* mask) {
    if (!scan) return false;
    scan_ = scan;
    mask_ = mask ? mask : scan->validPoints();
    return true;
}

int StandInGridUtil::boundaryEdges(IterStack<int>& edges, const BitVector* region) {
    if (!scan_) return 0;
    if (!region) region = mask_;
    if (!region) return 0;
    const int n = scan_->points() ? scan_->points()->size() : 0;
    int pushed = 0;
    for (int p = region->nextSet(0); p > 0 && p <= n; p = region->nextSet(p)) {
        for (int d = 0; d < 4; ++d) {
            const int q = scan_->neighbour(p, d, 1);
            if (q > 0 && region->isSet(q)) continue;
            edges.push(p * 8 + 2 * d);
            ++pushed;
        }
    }
    return pushed;
}

bool StandInGridUtil::viewDirection(int point, double* out) {
    out[0] = out[1] = out[2] = 0.0;
    IRealPArray* points = scan_ ? scan_->points() : nullptr;
    if (!points || point < 1 || point > points->size()) return false;
    double p[3];
    points->getDoubles(point, p);
    const NaxVector d = (NaxVector(p[0], p[1], p[2]) - scan_->centre()).normalized();
    out[0] = d.x;
    out[1] = d.y;
    out[2] = d.z;
    return true;
}
