/*
 * Holds the neighbours of one point and narrows them step by step. An index and a radius must be
 * set first; centre() then fills the list, and the narrowing methods each work on what the
 * previous one left, so their effects add up until the next centring. They return the number of
 * members remaining. Fitters register here so that the destructor can unbind them.
 */
#include "host/search/stand_in_point_list.h"

#include <algorithm>
#include <cmath>

#include "host/points/point_array_access.h"
#include "host/search/stand_in_nbhd.h"
#include "runtime/bit_vector.h"

StandInPointList::~StandInPointList() {
    // Each fitter detaches itself in bind(nullptr); walk a copy.
    const std::vector<StandInNbhd*> bound = fitters_;
    for (StandInNbhd* fitter : bound)
        fitter->bind(nullptr);
}

int StandInPointList::centre(int point) {
    changed();
    if (!index_) {
        list_.clear();
        return 0;
    }
    // Sorted when an operation needs the order: a fit does not.
    index_->findWithin(point, radius_, list_, false);
    return list_.size();
}

int StandInPointList::member(int j) const {
    if (j < 1 || j > list_.size()) return 0;
    list_.sortEntries();
    return list_[j - 1].id;
}

// Reuses the list when it already stands on this point, so members dropped since the centring stay
// out of the fit. Point 0 never takes this shortcut, since an uncentred list also reports 0 as its
// centre.
int StandInPointList::prepareFit(int point) {
    if (point == 0 || list_.centre() != point) return centre(point);
    return list_.size();
}

int StandInPointList::keepNearest(int k, double maxDistance, const RealPArray* normals) {
    changed();
    // The negated test also catches a NaN distance, which empties the list like a negative one.
    if (k <= 0 || !(maxDistance >= 0.0)) {
        list_.keepFirst(0);
        return 0;
    }
    const double limit2 = maxDistance * maxDistance;  // +inf for the largest doubles
    // An entry exactly at the limit stays: for maxDistance 2.0 the limit is 4.0, and 4.0 > 4.0 is
    // false.
    list_.removeIf([limit2](const Neighbour& entry) { return entry.squaredDistance > limit2; });
    double centreNormal[3];
    if (normals && point_array_access::triple(normals, list_.centre(), centreNormal) &&
        (centreNormal[0] != 0.0 || centreNormal[1] != 0.0 || centreNormal[2] != 0.0)) {
        list_.removeIf([&](const Neighbour& entry) {
            double n[3];
            point_array_access::triple(normals, entry.id, n);
            return n[0] * centreNormal[0] + n[1] * centreNormal[1] + n[2] * centreNormal[2] < 0.0;
        });
    }
    // The cut to k comes last, so entries that are too far or face away take up none of the k
    // places.
    list_.keepFirst(k);
    return list_.size();
}

int StandInPointList::dropPoints(const BitVector* points, int keepCentre) {
    changed();
    if (!points) return list_.size();
    const int centrePoint = list_.centre();
    list_.removeIf([&](const Neighbour& entry) {
        if (keepCentre != 0 && entry.id == centrePoint) return false;
        return points->isSet(entry.id);
    });
    return list_.size();
}

int StandInPointList::restrictByNormals(const RealPArray* normals, double threshold) {
    double c[3];
    if (!normals || !point_array_access::triple(normals, list_.centre(), c)) return list_.size();
    const double centreLength = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
    if (!(centreLength > 0.0)) return list_.size();
    // Reached only past the early returns: a call that cannot filter leaves the version alone, and
    // a fit made from the list stays current.
    changed();
    const int centrePoint = list_.centre();
    list_.removeIf([&](const Neighbour& entry) {
        if (entry.id == centrePoint) return false;
        double n[3] = {0.0, 0.0, 0.0};
        point_array_access::triple(normals, entry.id, n);
        const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        const double cosine =
            length > 0.0 ? (n[0] * c[0] + n[1] * c[1] + n[2] * c[2]) / (length * centreLength)
                         : 0.0;
        // With centre normal (0,0,2) and entry normal (0,3,3) the cosine is 6 / (2 * 4.243) =
        // 0.707, so the entry stays at threshold 0.5 and goes at 0.8. A zero normal counts as
        // cosine 0, and a NaN cosine fails the negated test and goes.
        return !(cosine >= threshold);
    });
    return list_.size();
}

void StandInPointList::attachFitter(StandInNbhd* fitter) {
    if (std::find(fitters_.begin(), fitters_.end(), fitter) == fitters_.end())
        fitters_.push_back(fitter);
}

void StandInPointList::detachFitter(StandInNbhd* fitter) {
    fitters_.erase(std::remove(fitters_.begin(), fitters_.end(), fitter), fitters_.end());
}

void StandInPointList::setIndex(const PointIndex* index) {
    index_ = index;
    list_.clear();
    changed();
}

void StandInPointList::setSearchRadius(double radius) {
    radius_ = radius;
}
