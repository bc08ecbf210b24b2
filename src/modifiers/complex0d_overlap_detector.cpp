/*
 * Compares the points of another array with a bound reference point set, by distance to the
 * nearest reference point or by shared cells of the reference's tree. A setter binds the
 * reference, once per object, and supplies the tree that both passes search. computeDistances
 * leaves its distances, the measured array and the mask behind, and selectByDistance and
 * reportDistances then work from them. Both passes keep the caller's vector in result_ as a plain
 * pointer, so it has to outlive those later calls.
 */
#include "modifiers/complex0d_overlap_detector.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "data/points/real_p_array.h"
#include "frame/query_context.h"
#include "geometry/matrix4.h"
#include "geometry/nax_vector.h"
#include "host_api/icomplex0d.h"
#include "host_api/idist_tree.h"
#include "modifiers/host_object.h"
#include "runtime/idistribution_info.h"

namespace {

// Used as the search limit: the largest finite float, held as a double.
constexpr double kNoLimit = 3.4028234663852886e38;
// Measured points between progress reports.
constexpr int kOverlapReportEvery = 1000;

}  // namespace

Complex0D_OverlapDetector::Complex0D_OverlapDetector() : cells_(10) {}

Complex0D_OverlapDetector::~Complex0D_OverlapDetector() = default;

bool Complex0D_OverlapDetector::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IComplex0D_OverlapDetector*>(this),
                              IComplex0D_OverlapDetector::kInterfaceName) ||
           Complex0D_Modifier::queryInterface(name, context, static_cast<Complex0D_Modifier*>(this),
                                              flag);
}

bool Complex0D_OverlapDetector::bindReference(INaxUnknown* pointSet) {
    // A second binding is refused, so the kept arrays and the tree belong to one reference.
    if (input_ || !pointSet) return false;
    QueryCast<IComplex0D> set(pointSet);
    if (!set) return false;
    input_ = set.get();
    reloadInput();
    dropArrays();
    return true;
}

bool Complex0D_OverlapDetector::setInputSharedTree(INaxUnknown* pointSet, IDistTree* tree) {
    // Binding comes first: when it fails, the tree already in use stays in place.
    if (!bindReference(pointSet)) return false;
    ownTree_.release();
    distTree_ = tree;
    return true;
}

bool Complex0D_OverlapDetector::setInput(IComplex0D* input) {
    if (!bindReference(input)) return false;
    inPoints_ = input_->writablePoints();
    outPoints_ = inPoints_;
    ownTree_ = newHostObject<IDistTree>();
    distTree_ = ownTree_.get();
    // When the host supplies no tree the set still counts as bound; both passes then see a null
    // distTree_ and return 0.
    if (distTree_) distTree_->build(input_);
    return true;
}

void Complex0D_OverlapDetector::dropArrays() {
    distances_ = {};
    nearest_ = {};
    measured_ = 0;
    other_ = nullptr;
}

double Complex0D_OverlapDetector::distance(int i) const {
    // Slot 0 is unused. An index outside 1..measured_ answers like a point that found no
    // neighbour.
    return i >= 1 && i <= measured_ ? distances_[static_cast<size_t>(i)] : DBL_MAX;
}

int Complex0D_OverlapDetector::computeDistances(RealPArray* other, BitVector* points) {
    if (!input_ || !other || !distTree_) return 0;
    dropArrays();
    result_ = points;
    otherCount_ = other->size();
    measured_ = otherCount_;
    distances_.assign(static_cast<size_t>(measured_) + 1, DBL_MAX);
    // Stays empty without reference normals, which reportDistances takes as the sign to use the
    // plain distance.
    if (inNormals_) nearest_.assign(static_cast<size_t>(measured_) + 1, 0);
    other_ = other;
    int done = 0;
    for (int i = 1; i <= measured_; ++i) {
        // A null mask selects nothing: no point is measured and the distances stay at DBL_MAX.
        if (!points || !points->isSet(i)) continue;
        double p[3];
        other->getDoubles(i, p);
        double found[3];
        int index = 0;
        // The tree answers a squared distance, hence the root below; index 0 means that nothing
        // was found.
        const double squared = distTree_->nearest(p, found, &index, kNoLimit);
        if (index != 0) {
            distances_[static_cast<size_t>(i)] = std::sqrt(squared);
            if (!nearest_.empty()) nearest_[static_cast<size_t>(i)] = index;
        }
        // done counts measured points but the divisor counts the whole array, so a sparse mask
        // ends well below 1.
        if (++done % kOverlapReportEvery == 0 &&
            !reportFraction(static_cast<float>(done) / static_cast<float>(measured_)))
            return -1;
    }
    endReport();
    return 0;
}

void Complex0D_OverlapDetector::selectByDistance(double limit) {
    if (!input_ || !result_) return;
    for (int i = 1; i <= otherCount_; ++i) {
        // Unmeasured points stand at DBL_MAX, so a finite limit clears them. A distance equal to
        // the limit is cleared as well.
        if (limit > distance(i)) {
            result_->set(i);
        } else {
            result_->clear(i);
        }
    }
}

int Complex0D_OverlapDetector::selectByCells(RealPArray* other, RealPArray* otherNormals,
                                             BitVector* skip, BitVector* result, int level,
                                             const Matrix4* transform) {
    if (!input_ || !other || !result || !distTree_) return 0;
    level = std::clamp(level, kMinLevel, kMaxLevel);
    // A code holds three bits per depth, so dropping the lowest bits gives the enclosing coarser
    // cell. With depth 10 and level 7 the shift is 9, and 512 fine cells fall into one.
    const int shift = 3 * IDistTree::kCodeDepth - 3 * level;
    cells_.clearAll();
    if (workingSelection_) {
        workingSelection_->forEachMember(0, [&](int b) {
            const int code = distTree_->cellCode(b);
            if (code >= 0) cells_.set(code >> shift);
            return true;
        });
    }
    result_ = result;
    otherCount_ = other->size();
    // Put back when the user cancels, so that a cancelled selection leaves
    // the caller's vector as it was.
    const BitVector before(*result);
    result->clearAll();
    const bool compareNormals = inNormals_ && otherNormals;
    for (int i = 1; i <= otherCount_; ++i) {
        if (i % kOverlapReportEvery == 0 &&
            !reportFraction(static_cast<float>(i) / static_cast<float>(otherCount_))) {
            *result = before;
            return -1;
        }
        if (skip && skip->isSet(i)) continue;
        NaxVector p = pointOrOrigin(*other, i);
        if (transform) p = transform->transformPoint(p);
        const double position[3] = {p.x, p.y, p.z};
        const int code = distTree_->cellCodeAt(position);
        // The cell test runs before the normal test, so points outside the marked cells cost no
        // nearest-point search.
        if (code < 0 || !cells_.isSet(code >> shift)) continue;
        if (compareNormals) {
            double found[3];
            const int r = distTree_->nearestWithin(position, found, kNoLimit);
            if (r != 0) {
                const NaxVector nr = pointOrOrigin(*inNormals_, r);
                NaxVector no = pointOrOrigin(*otherNormals, i);
                if (transform) no = transform->transformVector(no);
                // Normals more than 90 degrees apart reject the point, perpendicular ones pass:
                // (0,0,1) against (0,0,-1) gives -1 and is skipped. When no nearest point is
                // found, the cell test alone decides.
                if (nr.x * no.x + nr.y * no.y + nr.z * no.z < 0.0) continue;
            }
        }
        result->set(i);
    }
    endReport();
    return 0;
}

void Complex0D_OverlapDetector::reportDistances(IDistributionInfo* sink,
                                                NaxMM::Array<double>* perPointMinimum) {
    if (!input_ || !sink || !result_ || !other_) return;
    const bool alongNormal = inNormals_ && !nearest_.empty();
    for (int i = 1; i <= measured_; ++i) {
        if (!result_->isSet(i) || distances_[static_cast<size_t>(i)] == DBL_MAX) continue;
        const int r = nearest_.empty() ? 0 : nearest_[static_cast<size_t>(i)];
        double d = distances_[static_cast<size_t>(i)];
        if (alongNormal && r != 0) {
            const NaxVector q = pointOrOrigin(*inPoints_, r);
            const NaxVector p = pointOrOrigin(*other_, i);
            const NaxVector n = pointOrOrigin(*inNormals_, r);
            // Distance to the plane through q, given a unit normal. With q at the origin, p =
            // (3,0,4) and n = (0,0,1), the stored distance is 5 but 4 is reported.
            d = std::fabs((q.x - p.x) * n.x + (q.y - p.y) * n.y + (q.z - p.z) * n.z);
        }
        sink->add(d);
        // Indexed by reference point and only lowered here, so the caller fills it with large
        // values beforehand. Without nearest_ r is 0 and the array stays untouched.
        if (perPointMinimum && r != 0 && std::fabs(d) < std::fabs(perPointMinimum->get(r)))
            perPointMinimum->set(r, d);
    }
}
