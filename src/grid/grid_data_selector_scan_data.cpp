/*
 * Holds what the selection and merge workers need from one scan and answers their lookups on it.
 * prepare comes first: it takes the normals, sets the scores to 1 and makes the projector.
 * evaluate then multiplies two attributes into those scores. projectScore and nearestIndex send a
 * foreign point through the projector to a grid place and from there to a point index, and answer
 * false while there is no projector.
 */
#include "grid/grid_data_selector_scan_data.h"

#include <cmath>

#include "data/grid/nax_grid_attribute_blur.h"
#include "data/grid/nax_grid_point.h"
#include "data/points/ireal_p_array.h"
#include "host_api/igrid_normal_calculator.h"
#include "host_api/iscan.h"
#include "runtime/bit_vector.h"
#include "runtime/nax_thread_pool_worker.h"

namespace {

// The radius of the blur over the normal quality, in grid steps.
constexpr int kQualityBlurRadius = 10;

}  // namespace

Grid_DataSelector_ScanData::Grid_DataSelector_ScanData(IScan* scan, BitVector* selection)
    : scan_(scan),
      selection_(selection),
      givenSelection_(selection),
      score_(scan, 0.0f, 1.0f),
      gridUtil_(newHostObject<INaxGridUtil>()) {
    // givenSelection_ stays null in this case, which is how setSelectInPlace knows to leave the
    // private selection alone.
    if (!selection_) {
        selection_ = new BitVector;
        ownsSelection_ = true;
    }
    if (gridUtil_) gridUtil_->bind(scan_, nullptr);
}

Grid_DataSelector_ScanData::~Grid_DataSelector_ScanData() {
    if (ownsSelection_) delete selection_;
}

bool Grid_DataSelector_ScanData::pageIn() {
    // There are no normals before prepare, so the paging methods pass over them and isResident
    // does not wait for them.
    if (normals_) normals_->pageIn();
    scan_->pageIn();
    selection_->load();
    score_.pageIn();
    return true;
}

bool Grid_DataSelector_ScanData::release() {
    if (normals_) normals_->pageOut();
    scan_->releasePages();
    selection_->releaseBlocks();
    // Once a private copy exists the given selection is a second object with blocks of its own;
    // while the two pointers are equal, the line above has released it.
    if (givenSelection_ && givenSelection_ != selection_) givenSelection_->releaseBlocks();
    score_.releasePages();
    return true;
}

bool Grid_DataSelector_ScanData::isResident() {
    return scan_->isResident() && (!normals_ || normals_->isResident()) && selection_->isLoaded() &&
           score_.isResident();
}

int Grid_DataSelector_ScanData::pointCount() const {
    IRealPArray* points = scan_->points();
    return points ? points->size() : 0;
}

bool Grid_DataSelector_ScanData::hasColours() const {
    IRealPArray* points = scan_->points();
    return points && points->hasColors();
}

void Grid_DataSelector_ScanData::bounds(double box[6]) const {
    for (int k = 0; k < 3; ++k) {
        box[k] = 3.402823466e+38;
        box[k + 3] = -3.402823466e+38;
    }
    scan_->bounds(box);
}

NaxVector Grid_DataSelector_ScanData::position(int i) const {
    NaxVector p;
    scan_->points()->get(i, p);
    return p;
}

NaxVector Grid_DataSelector_ScanData::normal(int i) const {
    NaxVector n;
    if (normals_) normals_->get(i, n);
    return n;
}

bool Grid_DataSelector_ScanData::colour(int i, float rgb[3]) const {
    return scan_->points()->getColorFloats(i, rgb);
}

void Grid_DataSelector_ScanData::setSelectInPlace(bool inPlace) {
    if (!givenSelection_) return;  // the private selection stays
    if (inPlace) {
        // The copy's bits go with it; nothing is carried back into the given selection.
        if (ownsSelection_) delete selection_;
        selection_ = givenSelection_;
        ownsSelection_ = false;
    } else if (selection_ == givenSelection_) {
        selection_ = new BitVector(*givenSelection_);
        ownsSelection_ = true;
    }
}

bool Grid_DataSelector_ScanData::prepare(IGrid_NormalCalculator* calculator,
                                         LumNormal2Array* normals, double tolerance,
                                         NaxThreadPoolWorker& worker) {
    normals_ = normals;
    // The calculator writes to the output its owner set on it. The init thread gives the same
    // array to both, so the record sees the result.
    if (calculator) calculator->computeFromQuads();
    if (!worker.reportProgress(0.5)) return false;
    score_.fill(1.0f);
    // The old projector goes first, so a tolerance of zero or a failed creation leaves none rather
    // than one with an outdated tolerance.
    projector_.release();
    if (tolerance > 0) {
        projector_ = newHostObject<IGrid_Projector>();
        if (projector_) {
            projector_->bind(scan_, 0, 0);
            projector_->setTolerance(tolerance);
        }
    }
    return worker.reportProgress(1.0);
}

bool Grid_DataSelector_ScanData::evaluate(NaxGridAttribute& quality,
                                          NaxGridAttribute& boundaryDistance,
                                          NaxThreadPoolWorker& worker) {
    // The blur's callback answers true to stop, the opposite of reportProgress, hence the
    // negation. A stop here leaves the scores untouched.
    if (!NaxGridAttributeBlur(kQualityBlurRadius).apply(quality, [&] {
            return !worker.reportProgress(0.25);
        }))
        return false;
    // This multiplies into the existing scores, so they must still be the 1s from prepare; a
    // second evaluate would weigh the first result again.
    score_.multiply(quality);
    if (!worker.reportProgress(0.5)) return false;
    score_.multiply(boundaryDistance);
    return worker.reportProgress(1.0);
}

bool Grid_DataSelector_ScanData::projectScore(const NaxVector& p, NaxVector& surface, double& score,
                                              int& index) const {
    if (!projector_) return false;
    double place[2] = {0, 0};
    if (!projector_->project(p, IGrid_Projector::kAlongViewRay, surface, place)) return false;
    // The whole part names the quad and the rest the place inside it: 12.3, 7.8 is row 12, column
    // 7, with fu 0.3 and fv 0.8.
    const int row = static_cast<int>(place[0]);
    const int column = static_cast<int>(place[1]);
    index = scan_->hasPointAt(NaxGridPoint(row, column), scan_->validPoints());
    if (index <= 0) return false;
    int corners[4];
    scan_->quadCorners(index, corners);
    // A corner that does not exist (the grid's last row or column, a hole)
    // takes the score of the quad's own point.
    double s[4];
    for (int k = 0; k < 4; ++k)
        s[k] = corners[k] > 0 ? score_.value(corners[k]) : score_.value(index);
    const double fu = place[0] - row;
    const double fv = place[1] - column;
    // Bilinear: fu runs from corner 0 to 1 and from 3 to 2, fv between those two edges. Scores
    // 0.2, 0.6, 1.0, 0.4 with fu 0.5 and fv 0.25 give a = 0.4, b = 0.7 and score 0.475.
    const double a = s[0] + (s[1] - s[0]) * fu;
    const double b = s[3] + (s[2] - s[3]) * fu;
    score = a + (b - a) * fv;
    return true;
}

bool Grid_DataSelector_ScanData::nearestIndex(const NaxVector& p, int& index) const {
    if (!projector_) return false;
    NaxVector surface;
    double place[2] = {0, 0};
    if (!projector_->project(p, IGrid_Projector::kNearestSurfacePoint, surface, place))
        return false;
    // Rounds to the nearest grid point where projectScore truncates: 12.6 becomes 13. floor also
    // rounds negative places properly: -1.2 becomes -1, while a cast after adding 0.5 would give
    // 0.
    const NaxGridPoint cell(static_cast<int>(std::floor(place[0] + 0.5)),
                            static_cast<int>(std::floor(place[1] + 0.5)));
    index = scan_->hasPointAt(cell, nullptr);
    return index > 0;
}
