#pragma once
// The mean distance from a point to its nearest other point, over a sample
// of at most kSamples points taken at a fixed stride through the point
// numbers, found without an index over all the points: the answer a k-d
// tree over every point gives, at the cost of one sequential pass over the
// points and memory for the sample alone.
//
// The points are 1..n without the deleted ones and those with a coordinate
// that is not finite. The sample is the live points at ordinals
// s * count / samples (count live points, s = 0, 1, ...), dropping those that
// are not finite.
//
// 1. A subset: at most kSubset live points at a fixed stride. The nearest
//    distance of each sampled point within it (a sweep along the subset's
//    widest axis) bounds its nearest distance among all points from above.
//    When the subset holds every point it is the answer.
// 2. One pass over all points, read block by block: each sampled point with
//    bound r (widened by a relative 1e-9 against rounding) is registered in
//    every cell its ball of radius r touches, in one of a few grids whose
//    edges are powers of two eight apart (the finest at least twice the
//    bound of the sampled point at the tenth of the bounds; each point goes
//    to the finest grid whose edge is at least r / 4, so at most 9 cells an
//    axis). Each point of the pass is compared with the sampled points
//    registered in its own cell of each grid. Every point within r of a
//    sampled point is compared with it, so the nearest distances found are
//    exact. A sampled point whose subset holds no other point is compared
//    with every point.
// Squared distances are dx * dx + dy * dy + dz * dz in double precision and
// the mean adds the nearest distances in sample order, as a k-d tree query
// per sampled point would.
//
// The pass may run on several threads; each keeps its own nearest
// distances and the smallest of them is taken, so the answer does not
// depend on the thread count. Progress is reported on the calling thread
// after every block of the pass it reads (kBlock points); a report
// answering false stops the estimate at once, the other threads after
// their current block.

#include <functional>

class BitVector;

class SpacingEstimate {
public:
    static constexpr int kSamples = 1000;
    static constexpr int kSubset = 16384;
    static constexpr int kBlock = 8192;
    static constexpr int kThreadedPoints = 1 << 18;

    // Reads points first..first + count - 1 into xyz (3 count doubles).
    using Reader = std::function<void(int first, int count, double* xyz)>;
    // Told the fraction done (0..1); false stops the estimate.
    using Progress = std::function<bool(double fraction)>;

    struct Result {
        double mean = 0.0;     // 0 when no sampled point has a neighbour
        int used = 0;          // sampled points with a nearest other point
        int grids = 0;         // hashed grids of the pass (0: none was needed)
        bool stopped = false;  // a report answered false; mean is 0
    };

    // Points 1..n; `deleted` may be null, `progress` empty.
    // The pass runs on up to `threads` threads (from kThreadedPoints points
    // on), which then call `read` at once, each for its own points.
    static Result run(int n, const BitVector* deleted, const Reader& read,
                      const Progress& progress = nullptr, int threads = 1);
};
