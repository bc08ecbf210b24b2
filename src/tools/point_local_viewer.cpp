/*
 * Runs a viewing session over one source, fixed by the first attach or attachArray that succeeds.
 * start builds a fresh algorithm on the source's complex and selection, setValue evaluates it, and
 * finish or cancel ends the session by releasing it. Outside a session setValue answers 0 and the
 * frame queries answer default vectors. Only a host point object is notified of changes; a bare
 * array has nobody to tell.
 */
#include "tools/point_local_viewer.h"

#include "data/points/real_p_array.h"
#include "frame/query_context.h"
#include "geometry/nax_vector.h"
#include "host_api/icomplex0d.h"
#include "host_api/inax_points.h"
#include "modifiers/host_object.h"

PointLocalViewer::~PointLocalViewer() {
    // The viewer first: it reads the point set and the selection.
    algorithm_.release();
}

bool PointLocalViewer::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IPointLocalViewer*>(this),
                              IPointLocalViewer::kInterfaceName);
}

bool PointLocalViewer::attach(INaxPoints* points) {
    if (!points || attached()) return false;
    IComplex0D* view = points->complexView();
    if (!view) return false;
    points_ = points;
    complex_ = view;
    positions_ = points->positions();
    deleted_ = points->deletedBits();
    selected_ = points->selectedBits();
    return true;
}

bool PointLocalViewer::attachArray(RealPArray* positions) {
    if (!positions || attached()) return false;
    IPtr<IComplex0D> view = newHostObject<IComplex0D>();
    if (!view) return false;
    const int n = positions->size();
    // Bits are numbered from 1 like the points, so 3 points take 4 bits, with 1 to 3 selected. If
    // init fails below, complex_ is still null and a later attach can succeed.
    ownDeleted_ = std::make_unique<BitVector>(n + 1);
    ownSelected_ = std::make_unique<BitVector>(n + 1);
    if (n > 0) ownSelected_->setRange(1, n);
    if (!view->init(positions, ownDeleted_.get(), nullptr, 0)) return false;
    ownComplex_ = std::move(view);
    complex_ = ownComplex_.get();
    positions_ = positions;
    deleted_ = ownDeleted_.get();
    selected_ = ownSelected_.get();
    return true;
}

void PointLocalViewer::start(int k) {
    if (!attached()) return;
    // A session still running is dropped without restoring its selection, so the new one starts
    // from the selection as it stands.
    algorithm_.release();
    algorithm_ = newHostObject<IComplex0D_LocalViewer>();
    if (!algorithm_) return;
    algorithm_->setInput(complex_);
    algorithm_->prepare(selected_, k);
    // The object's normals, when usable, are handed over as the viewer's
    // setting (which it keeps and does not read).
    if (points_ && points_->normalsUsable()) algorithm_->setSetting(1);
}

double PointLocalViewer::setValue(int v) {
    if (!algorithm_) return 0.0;
    const double value = algorithm_->evaluate(v);
    notify();
    return value;
}

void PointLocalViewer::finish() {
    if (!algorithm_) return;
    algorithm_->restoreSelection();
    notify();
    algorithm_.release();
}

// Unlike finish, this does not call restoreSelection, so the selection stays as the session left
// it.
void PointLocalViewer::cancel() {
    if (!algorithm_) return;
    notify();
    algorithm_.release();
}

void PointLocalViewer::frameAxes(NaxVector& x, NaxVector& y, NaxVector& z) {
    if (!algorithm_) {
        x = y = z = NaxVector();
        return;
    }
    algorithm_->frame(x, y, z);
}

void PointLocalViewer::origin(NaxVector& origin) {
    if (!algorithm_) {
        origin = NaxVector();
        return;
    }
    algorithm_->origin(origin);
}

void PointLocalViewer::notify() {
    if (!points_) return;
    points_->selectionChanged();
    points_->pointsChanged();
}
