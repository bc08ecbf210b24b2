// The merge of Grid_DataSelector (its third phase): by workers, one per scan
// of a batch, or for a scan handled against chunks of its overlap list, by
// sums accumulated chunk after chunk and then written to the point sink.

#include <algorithm>
#include <cmath>

#include "data/points/typed_p_arrays.h"
#include "grid/grid_data_selector.h"
#include "grid/grid_data_selector_threads.h"
#include "host_api/inax_point_sink.h"
#include "runtime/nax_mm_array.h"
#include "runtime/nax_thread_pool.h"

namespace {

constexpr double kOpposedNormal = -0.5;

}  // namespace

void Grid_DataSelector::accumulateChunk(Grid_DataSelector_ScanData& record, int chunkCount,
                                        const int* chunkList, MergeSums& sums) {
    const bool firstChunk = sums.positions->size() == 0;
    const int n = record.pointCount();
    int j = 0;
    record.selection()->forEachMember(1, [&](int i) {
        if (i > n) return false;
        ++j;
        const NaxVector p = record.position(i);
        const NaxVector normal = record.normal(i);
        NaxVector sum;
        double colourSum[3] = {0, 0, 0};
        double weight = 0;
        if (firstChunk) {
            const double s = record.score(i);
            weight = s;
            sum = p * s;
            float own[3];
            if (record.colour(i, own))
                for (int c = 0; c < 3; ++c)
                    colourSum[c] = std::clamp(own[c] * s, 0.0, 1.0);
        } else {
            sums.positions->get(j, sum);
            sums.colours->getDoubles(j, colourSum);
            weight = sums.weights.get(j);
        }
        for (int k = 0; k < chunkCount; ++k) {
            const Grid_DataSelector_ScanData& other = this->record(chunkList[k]);
            NaxVector surface;
            double otherScore = 0;
            int index = 0;
            if (!other.projectScore(p, surface, otherScore, index)) continue;
            if (dotProduct(other.normal(index), normal) < kOpposedNormal) continue;
            weight += otherScore;
            sum = sum + (p + normal * dotProduct(surface - p, normal)) * otherScore;
            float theirs[3];
            if (other.colour(index, theirs))
                for (int c = 0; c < 3; ++c)
                    colourSum[c] += std::clamp(theirs[c] * otherScore, 0.0, 1.0);
        }
        if (firstChunk) {
            sums.positions->append(sum);
            sums.colours->appendDoubles(colourSum);
            sums.normals->append(normal);
        } else {
            sums.positions->set(j, sum);
            sums.colours->setDoubles(j, colourSum);
        }
        sums.weights.setGrow(j, static_cast<float>(weight));
        return true;
    });
}

void Grid_DataSelector::writeAccumulated(Grid_DataSelector_ScanData& record, MergeSums& sums,
                                         INaxPointSink& sink) {
    const bool anyColour = std::any_of(scans_.begin(), scans_.end(),
                                       [](const auto* scan) { return scan->hasColours(); });
    const int n = record.pointCount();
    int j = 0;
    record.selection()->forEachMember(1, [&](int i) {
        if (i > n || j >= sums.positions->size()) return false;
        ++j;
        const double weight = sums.weights.get(j);
        NaxVector position;
        double colour[3] = {0, 0, 0};
        if (weight > 0) {
            sums.positions->get(j, position);
            position = position / weight;
            sums.colours->getDoubles(j, colour);
            for (double& c : colour)
                c = std::clamp(c / weight, 0.0, 1.0);
        } else {
            // Nothing weighs in: the point keeps its own place and colour.
            position = record.position(i);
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
        if (pointSink && n == 1 && chunks.size() > 1) {
            MergeSums sums;
            const std::vector<int>& list = overlaps(i);
            int done = 0;
            for (int size : chunks) {
                pageInSet(i, size, list.data() + done);
                accumulateChunk(record(i), size, list.data() + done, sums);
                done += size;
            }
            writeAccumulated(record(i), sums, *pointSink);
        } else {
            NaxThreadPool pool(n, false);
            pool.setProgressRange(start, end);
            for (int k = 0; k < n; ++k) {
                const std::vector<int>& list = overlaps(i + k);
                Grid_DataSelector_MergedPoints* merged =
                    merged_.empty() ? nullptr : &merged_[static_cast<size_t>(i + k - 1)];
                pool.setWorker(k, new Grid_DataSelector_MoveThread(*this, record(i + k),
                                                                   static_cast<int>(list.size()),
                                                                   list.data(), output, k, merged));
            }
            output.turn = 0;
            pool.run(std::min(n, threads));
        }
        i += n;
    }
}
