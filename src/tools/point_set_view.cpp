/*
 * Fills a host point set with the arrays of a point object, of another set or of the caller. The
 * constructors make the set first and pass the arrays through build, which later calls to
 * setNormals and refill use again. At the end the destructor offers the set's normals to the point
 * object and then lets the set go.
 */
#include "tools/point_set_view.h"

#include "data/points/real_p_array.h"
#include "frame/inax_progress_object.h"
#include "host_api/inax_points.h"

namespace {

IPtr<IComplex0D> newPointSet() {
    const LumCString name = LumCString::borrowed(IComplex0D::kInterfaceName);
    // Starts as null so that a lookup that finds nothing gives an empty pointer, which build and
    // handBackNormals test for.
    void* out = nullptr;
    lookupHostService(&name, &out);
    return IPtr<IComplex0D>(static_cast<IComplex0D*>(out));
}

}  // namespace

PointSetView::PointSetView(INaxPoints* points) : points_(points), set_(newPointSet()) {
    if (!points_) return;
    buildFromObject();
    progressSource_ = points_;
    copyProgressFrom(points_);
}

PointSetView::PointSetView(IComplex0D* other) : set_(newPointSet()) {
    if (!other) return;
    build(other->points(), other->exclusion(), other->normals(), other->orientation() != nullptr,
          other->scanLines());
    progressSource_ = other;
    copyProgressFrom(other);
}

PointSetView::PointSetView(RealPArray* positions, BitVector* exclusion) : set_(newPointSet()) {
    build(positions, exclusion, nullptr, false, nullptr);
}

PointSetView::PointSetView(const PointSetView& other)
    : points_(other.points_),
      set_(newPointSet()),
      ownNormals_(other.ownNormals_),
      progressSource_(other.progressSource_) {
    // The arrays are taken from the other view's set as it stands, so an array the object has
    // replaced since then appears here after a refill.
    if (IComplex0D* source = other.set()) {
        build(source->points(), source->exclusion(), source->normals(),
              source->orientation() != nullptr, source->scanLines());
        copyProgressFrom(source);
    }
}

PointSetView::~PointSetView() {
    // The set must still exist here, because its normals and orientation are what is handed back.
    handBackNormals();
    set_.release();
}

bool PointSetView::build(RealPArray* positions, BitVector* exclusion, RealPArray* normals,
                         bool usable, INaxScanLineArray* lines) {
    if (!set_ || !positions || !set_->init(positions, exclusion, normals, usable ? 1 : 0))
        return false;
    set_->setScanLines(lines);
    return true;
}

bool PointSetView::buildFromObject() {
    RealPArray* normals = points_->normals();
    bool usable = points_->normalsUsable();
    if (!normals && ownNormals_) {
        normals = ownNormals_.get();
        // The set's orientation carries the flag of the view's own normals, so it is read before
        // build fills the set again.
        usable = set_ && set_->orientation() != nullptr;
    }
    return build(points_->positions(), points_->deletedBits(), normals, usable,
                 points_->hasScanLines() ? points_->scanLines() : nullptr);
}

bool PointSetView::refill() {
    return points_ && buildFromObject();
}

void PointSetView::copyProgressFrom(INaxUnknown* source) {
    QueryCast<INaxProgressObject> from(source);
    QueryCast<INaxProgressObject> to(set_.get());
    if (from && to) from->copySettings(to.get());
}

bool PointSetView::setNormals(RealPArray* normals, bool usable) {
    if (!set_ || !set_->points()) return false;
    ownNormals_ = normals;
    return build(set_->points(), set_->exclusion(), normals, usable, set_->scanLines());
}

// A missing array is given to the object, and the second test then also holds if the object took
// that same array. An object with a different array of its own keeps both its array and its flag.
void PointSetView::handBackNormals() {
    if (!points_ || !set_) return;
    RealPArray* normals = set_->normals();
    if (!normals) return;
    const bool usable = set_->orientation() != nullptr;
    if (!points_->normals()) points_->setNormals(normals, usable);
    if (points_->normals() == normals) points_->setNormalsUsable(usable);
    ownNormals_.release();
}
