// The merge of Grid_DataSelector (its third phase): by workers, one per scan
// of a batch or per slice of a scan, or for a scan handled against chunks of
// its overlap list, by sums accumulated chunk after chunk (the scan's slices
// on the workers, each writing the sums of its own kept points) and then
// written to the point sink.

#include <algorithm>
#include <cmath>

#include "data/points/typed_p_arrays.h"
#include "grid/grid_data_selector.h"
#include "grid/grid_data_selector_threads.h"
#include "host_api/inax_point_sink.h"
#include "runtime/lum_thread_count.h"
#include "runtime/nax_mm_array.h"
#include "runtime/nax_thread_pool.h"

// Adds one chunk's share to the sums of the kept points. It is called once per chunk with the same
// record and sums, and the selection must not change in between, because a point finds its entry
// again by its ordinal among the kept points.
void Grid_DataSelector::accumulateChunk(Grid_DataSelector_ScanData& record, int chunkCount,
                                        const int* chunkList, MergeSums& sums) {
    // Empty arrays mark the first chunk, so a scan has to start with fresh sums. If no point is
    // kept they stay empty and later chunks count as first too, which changes nothing as there is
    // nothing to sum.
    const bool firstChunk = sums.positions->size() == 0;
    const int n = record.pointCount();
    const int threads = std::min(lumThreadCount(), kMaxThreads);
    const std::vector<Grid_DataSelector_Slice> parts = slices(n, slicesPerScan(1, threads));
    // The kept points of every slice, then the ordinal of each slice's
    // first kept point (the last entry: one past the last kept point).
    std::vector<int> counts(parts.size(), 0);
    size_t part = 0;
    // The walk relies on ascending members: part only moves forward, past several slices if they
    // hold no kept point. The test against n has to come first, since no slice contains such a
    // point and the inner loop would run off the end of parts.
    record.selection()->forEachMember(1, [&](int i) {
        if (i > n) return false;
        while (i > parts[part].last)
            ++part;
        ++counts[part];
        return true;
    });
    // Ordinals count from 1. Counts of 3, 0 and 2 give 1, 4, 4, 6: the third slice owns entries 4
    // and 5, and kept is 5. No two slices share an entry, so the workers can write side by side.
    std::vector<int> ordinals{1};
    for (int c : counts)
        ordinals.push_back(ordinals.back() + c);
    const int kept = ordinals.back() - 1;
    if (firstChunk && kept > 0) {
        // Every kept point's entry exists before the workers write theirs.
        for (FloatPArray* array : {sums.positions.get(), sums.colours.get(), sums.normals.get()}) {
            array->reserve(kept);
            array->setSize(kept);
        }
        sums.weights.ensure(kept);
    }
    NaxThreadPool pool(static_cast<int>(parts.size()), false);
    pool.setReporting(false);
    for (size_t p = 0; p < parts.size(); ++p)
        pool.setWorker(static_cast<int>(p),
                       new Grid_DataSelector_ChunkThread(*this, record, chunkCount, chunkList, sums,
                                                         parts[p], ordinals[p], firstChunk));
    pool.run(std::min(static_cast<int>(parts.size()), threads));
}

void Grid_DataSelector::writeAccumulated(Grid_DataSelector_ScanData& record, MergeSums& sums,
                                         INaxPointSink& sink) {
    // Asked of all scans, so that the sink gets a colour for every point or for none, even if this
    // scan has no colours.
    const bool anyColour = std::any_of(scans_.begin(), scans_.end(),
                                       [](const auto* scan) { return scan->hasColours(); });
    const int n = record.pointCount();
    int j = 0;
    // j has to repeat the ordinals of accumulateChunk, so the order of the walk and the stop at n
    // must match there.
    record.selection()->forEachMember(1, [&](int i) {
        if (i > n || j >= sums.positions->size()) return false;
        ++j;
        const double weight = sums.weights.get(j);
        NaxVector position;
        double colour[3] = {0, 0, 0};
        if (weight > 0) {
            sums.positions->get(j, position);
            // The origin is added after the division, as the sums are relative to it: a sum of 3
            // with weight 1.5 and origin 1000 gives 1002.
            position = position / weight + origin_;
            sums.colours->getDoubles(j, colour);
            // Rounding in the float sums can carry a mean slightly past 1, hence the clamp.
            for (double& c : colour)
                c = std::clamp(c / weight, 0.0, 1.0);
        } else {
            // Nothing weighs in: the point keeps its own place and colour.
            position = record.position(i);
            // A point without a colour of its own stays black, which keeps the colours in step
            // with the points.
            float own[3];
            if (record.colour(i, own))
                for (int c = 0; c < 3; ++c)
                    colour[c] = own[c];
        }
        NaxVector normal;
        sums.normals->get(j, normal);
        normal.normalize();
        const float p[3] = {static_cast<float>(position.x), static_cast<float>(position.y),
                            static_cast<float>(position.z)};
        const float rgb[3] = {static_cast<float>(colour[0]), static_cast<float>(colour[1]),
                              static_cast<float>(colour[2])};
        const float nf[3] = {static_cast<float>(normal.x), static_cast<float>(normal.y),
                             static_cast<float>(normal.z)};
        sink.addPoint(p);
        if (anyColour) sink.addColor(rgb);
        sink.addNormal(nf);
        return true;
    });
}

void Grid_DataSelector::runMerge(int batchLimit, int threads, RealPArray* pointsOut,
                                 INaxPointSink* pointSink, IRealPArray* normalsOut) {
    // The selections are final by now, so their sizes add up to the number of merged points, and
    // one reservation is enough.
    int total = 0;
    for (Grid_DataSelector_ScanData* scan : scans_)
        total += scan->selection()->getNumSet();
    Grid_DataSelector_MergeOutput output;
    output.pointsOut = pointsOut;
    output.pointSink = pointSink;
    output.normalsOut = normalsOut;
    output.anyColour = std::any_of(scans_.begin(), scans_.end(),
                                   [](const auto* scan) { return scan->hasColours(); });
    if (normalsOut) {
        normalsOut->reserve(total);
        if (auto* normals = dynamic_cast<RealPArray*>(normalsOut)) normals->pageIn();
    }
    if (pointsOut) {
        pointsOut->reserve(total);
        if (output.anyColour) pointsOut->enableColors(true);
        pointsOut->pageIn();
    }
    if (memorySaving_) showText("Selecting Data (phase 3)...");
    std::vector<int> chunks;
    for (int i = 1; i <= scanCount();) {
        const int n = std::max(1, planBatch(i, batchLimit, chunks));
        int start = 0, end = 0;
        batchRange(i, n, start, end);
        const int parts = slicesPerScan(n, threads);
        // The sums can go to the point sink alone. Without one, a scan with several chunks takes
        // the other branch with its whole overlap list.
        if (pointSink && n == 1 && chunks.size() > 1) {
            // Local to the scan, so the next chunked scan starts with empty arrays again.
            MergeSums sums;
            const std::vector<int>& list = overlaps(i);
            int done = 0;
            for (int size : chunks) {
                // The scans of a chunk have to be paged in before their surfaces are added; done
                // is the chunk's offset in the list.
                pageInSet(i, size, list.data() + done);
                accumulateChunk(record(i), size, list.data() + done, sums);
                done += size;
            }
            writeAccumulated(record(i), sums, *pointSink);
        } else {
            // Each scan's slices in order (a scan merged already: one
            // writer), their turns in the same order.
            std::vector<Grid_DataSelector_MoveThread*> movers;
            // The movers are collected first because the pool needs their number when it is built.
            // Turns run on across scans: two scans of 3 and 1 slices get the turns 0 to 2 and 3.
            for (int k = 0; k < n; ++k) {
                const std::vector<int>& list = overlaps(i + k);
                // Null when select merged nothing ahead, as in memory-saving mode.
                Grid_DataSelector_MergedPoints* merged =
                    merged_.empty() ? nullptr : &merged_[static_cast<size_t>(i + k - 1)];
                const int pointCount = record(i + k).pointCount();
                for (const Grid_DataSelector_Slice& slice :
                     slices(pointCount, merged && merged->ready ? 1 : parts))
                    movers.push_back(new Grid_DataSelector_MoveThread(
                        *this, record(i + k), static_cast<int>(list.size()), list.data(), output,
                        static_cast<int>(movers.size()), slice, merged));
            }
            const int count = static_cast<int>(movers.size());
            NaxThreadPool pool(count, false);
            pool.setProgressRange(start, end);
            for (int k = 0; k < count; ++k)
                pool.setWorker(k, movers[static_cast<size_t>(k)]);
            // The turn numbers restart at 0 in each batch, so the shared counter has to be reset
            // before the workers start.
            output.turn = 0;
            pool.run(std::min(count, threads));
        }
        i += n;
    }
}
