/*
 * Connects a point object to the spacing estimate. setPoints() must come before spacing(), which
 * hands the estimate a block reader for the positions, the deleted bits, a progress callback and a
 * thread count. The point object is only borrowed and has to stay alive through the call.
 */
#include "host/search/stand_in_spacing_finder.h"

#include "frame/inax_progress_object.h"
#include "frame/iptr.h"
#include "frame/query_context.h"
#include "host/points/point_array_access.h"
#include "host/search/spacing_estimate.h"
#include "host_api/inax_mmanager.h"
#include "host_api/inax_points.h"
#include "runtime/lum_thread_count.h"
#include "runtime/nax_mm_manager.h"

bool StandInSpacingFinder::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<IPointSpacingFinder*>(this),
                              IPointSpacingFinder::kInterfaceName);
}

INaxUnknown* StandInSpacingFinder::create(void** iface) {
    auto* finder = new StandInSpacingFinder;
    *iface = static_cast<IPointSpacingFinder*>(finder);
    return static_cast<IPointSpacingFinder*>(finder);
}

double StandInSpacingFinder::spacing(int) {
    if (!points_ || !points_->positions()) return 0.0;
    const point_array_access::PointReader reader(points_->positions());
    QueryCast<INaxProgressObject> progress(points_);
    // Threads read the point storage at once only inside a parallel section
    // of the memory manager, as the module's thread pool does.
    NaxMM::INaxMManager* manager = NaxMM::manager();
    // Without a manager the count is 1, so the enter and leave calls, made only for more than one
    // thread, never meet a null pointer.
    const int threads = manager ? lumThreadCount() : 1;
    if (threads > 1) manager->enterParallelSection();
    const SpacingEstimate::Result estimate = SpacingEstimate::run(
        points_->pointCount(), points_->deletedBits(),
        [&reader](int first, int count, double* xyz) { reader.read(first, count, xyz); },
        [&progress](double fraction) {
            // With no progress object the callback answers true, and the estimate runs to its end.
            return !progress || progress->reportFraction(static_cast<float>(fraction));
        },
        threads);
    // Uses the same condition as the enter call, so the two stay paired, also after a cancelled
    // run.
    if (threads > 1) manager->leaveParallelSection();
    return estimate.stopped ? 0.0 : estimate.mean;
}
