/*
 * Walks one run of points and computes a vector for each from its neighbourhood. The base class's
 * run creates the neighbourhood and its fitter once, centres them on one point after another and
 * calls the derived class's visit, which stores the result in the finder's arrays. The fit belongs
 * to the current centre, so visit must use it before the loop moves on.
 */
#include "analysis/component_finder_threads.h"

#include <algorithm>
#include <cmath>

#include "analysis/complex0d_component_finder.h"
#include "frame/host_hook.h"
#include "frame/iptr.h"
#include "host_api/inbhd.h"
#include "host_api/ioctree.h"
#include "host_api/ipt_nbhd.h"

Complex0D_ComponentFinder_Worker::Complex0D_ComponentFinder_Worker(
    Complex0D_ComponentFinder* finder, int bvFirst, int bvLast, int ordFirst, int ordLast,
    int scale, int finderLine, int rangeLine)
    : finder_(finder),
      bvFirst_(bvFirst),
      bvLast_(bvLast),
      ordFirst_(ordFirst),
      ordLast_(ordLast),
      scale_(scale) {
    if (!finder_) naxAssert("finder_", Complex0D_ComponentFinder::kWorkerSource, finderLine);
    if (!((bvFirst_ <= bvLast_) || (bvLast_ == -1)))
        naxAssert("(bvFirst_ <= bvLast_) || (bvLast_ == -1)",
                  Complex0D_ComponentFinder::kWorkerSource, rangeLine);
}

void Complex0D_ComponentFinder_Worker::run() {
    const int total = ordLast_ - ordFirst_;
    if (!finder_ || total <= 0 || bvFirst_ < 0) return;
    IOctree* octree = finder_->octree();
    if (!octree) return;
    IPtr<IPtNbhd> nbhd(octree->newPointNeighbourhood(finder_->radius(scale_)));
    INbhd* fit = nbhd ? nbhd->companion() : nullptr;
    if (!fit) return;
    // The floor of 1 keeps the modulo below defined for runs of fewer than 500 points; 12000
    // points report after every 24th.
    const int step = std::max(1, total / 500);
    int done = 0;
    finder_->workingSelection()->forEachMember(bvFirst_, [&](int point) {
        const int count = nbhd->centre(point);
        visit(point, count, *nbhd, *fit);
        ++done;
        if (done % step == 0) reportProgress(done, total);
        // Ends the walk by count: the run's length comes from the ordinals, not from bvLast_.
        return done < total;
    });
}

void Complex0D_ComponentFinder_InitThread::visit(int point, int, IPtNbhd&, INbhd& fit) {
    NaxVector normal;
    // A failed fit stores zero, so no earlier normal stays in the entry.
    if (!fit.normal(normal)) normal.setZero();
    finder_->octreeNormals()->setXYZ(point, normal.x, normal.y, normal.z);
}

void Complex0D_ComponentFinder_InitCrvThread::visit(int point, int count, IPtNbhd&, INbhd& fit) {
    if (count <= 3) return;
    double k1 = 0.0;
    double k2 = 0.0;
    fit.curvatureAt(point, nullptr, &k1, &k2);
    const double a = std::min(std::fabs(k1), std::fabs(k2));
    const double b = std::max(std::fabs(k1), std::fabs(k2));
    // Curvatures -4 and 1 store (1, 4, 0.25); where both are 0 the ratio is 0 instead of 0 / 0.
    const double q = b > 0.0 ? a / b : 0.0;
    finder_->estimatedNormals()->setXYZ(point, a, b, q);
}

void Complex0D_ComponentFinder_InitPAxisThread::visit(int point, int count, IPtNbhd&, INbhd& fit) {
    if (count <= 3) return;
    NaxVector first;
    NaxVector second;
    if (!fit.principalDirections(point, first, second)) return;
    const NaxVector& axis = fit.nbhdType(0) == 1 ? second : first;
    // The curvature pass writes this same array, so the later of the two passes replaces the
    // other's vectors.
    finder_->estimatedNormals()->setXYZ(point, axis.x, axis.y, axis.z);
}
