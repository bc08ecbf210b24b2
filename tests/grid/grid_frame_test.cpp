// The setScan protocol of every grid algorithm, reset, and the keyed heap.

#include <algorithm>
#include <random>
#include <vector>

#include "grid/grid_angle_filter.h"
#include "grid/grid_area_selector.h"
#include "grid/grid_boundary_selector.h"
#include "grid/grid_sampler.h"
#include "grid/grid_sliver_selector.h"
#include "grid/keyed_heap.h"
#include "grid_fixture.h"
#include "host_api/igrid_edge_set.h"

namespace {

// One algorithm as the table sees it: made by name, bound with a scan and
// a set (ignored by those that take a flag), run once so that an unbound
// object shows whether it touches the set.
struct Algorithm {
    const char* name;
    // False only for the angle filter, whose setScan takes a flag in place of the set; the
    // null-set check is skipped for it.
    bool needsSet;
    std::function<IPtr<INaxUnknown>()> make;
    std::function<bool(INaxUnknown*, INaxUnknown*, BitVector*)> bind;
    std::function<void(INaxUnknown*)> run;
    // Gives the object as its Grid_Modifier base, so one test body can read scan() and gridUtil()
    // and call reset() on every row of the table.
    std::function<Grid_Modifier*(INaxUnknown*)> frame;
};

template <class I, class C>
Algorithm algorithm(bool needsSet, std::function<bool(I*, INaxUnknown*, BitVector*)> bind,
                    std::function<void(I*)> run) {
    return {C::kClassName,
            needsSet,
            [] {
                IPtr<I> made = newHostObject<I>();
                return IPtr<INaxUnknown>(made.get());
            },
            [bind](INaxUnknown* o, INaxUnknown* scan, BitVector* set) {
                // The temporary from QueryCast lives until the whole expression ends, so the raw
                // pointer stays valid throughout the call.
                return bind(QueryCast<I>(o).get(), scan, set);
            },
            [run](INaxUnknown* o) { run(QueryCast<I>(o).get()); },
            [](INaxUnknown* o) -> Grid_Modifier* {
                void* found = nullptr;
                o->queryInterface(C::kClassName, &found, false);
                // The void pointer is cast to C first and only then converted to the base; a
                // direct cast to Grid_Modifier would skip any base offset.
                return static_cast<C*>(found);
            }};
}

std::vector<Algorithm> everyAlgorithm() {
    return {
        algorithm<IGrid_Sampler, Grid_Sampler>(
            true, [](IGrid_Sampler* a, INaxUnknown* s, BitVector* b) { return a->setScan(s, b); },
            [](IGrid_Sampler* a) { a->sample(2); }),
        algorithm<IGrid_BoundarySelector, Grid_BoundarySelector>(
            true,
            [](IGrid_BoundarySelector* a, INaxUnknown* s, BitVector* b) {
                return a->setScan(s, b);
            },
            [](IGrid_BoundarySelector* a) {
                // Kind 0 asks for loops of both kinds. Selecting and growing both write to the
                // bound set, so both are tried unbound.
                a->selectLoops(0, false);
                a->grow();
            }),
        algorithm<IGrid_AngleFilter, Grid_AngleFilter>(
            false,
            [](IGrid_AngleFilter* a, INaxUnknown* s, BitVector*) { return a->setScan(s, true); },
            [](IGrid_AngleFilter* a) {
                a->setMaxEdgeLength(0);
                // With no set to compare afterwards, the false result is what shows that the
                // unbound filter did nothing.
                EXPECT_FALSE(a->apply());
            }),
        algorithm<IGrid_SliverSelector, Grid_SliverSelector>(
            true,
            [](IGrid_SliverSelector* a, INaxUnknown* s, BitVector* b) { return a->setScan(s, b); },
            [](IGrid_SliverSelector* a) {
                a->select(-1);
                EXPECT_EQ(a->meanEdge(), 0);
            }),
        algorithm<IGrid_AreaSelector, Grid_AreaSelector>(
            true,
            [](IGrid_AreaSelector* a, INaxUnknown* s, BitVector* b) { return a->setScan(s, b); },
            [](IGrid_AreaSelector* a) {
                a->select(1e9);
                EXPECT_EQ(a->totalArea(), 0);
            }),
    };
}

class GridFrameTest : public GridTest {};

// The order matters: the refused binds come first, so the unbound run also proves that a failed
// setScan leaves nothing behind. Only then does one bind succeed, and reset is tried on that
// binding.
TEST_F(GridFrameTest, EveryAlgorithmBindsOneScanOnceAndDoesNothingUnbound) {
    for (const Algorithm& a : everyAlgorithm()) {
        SCOPED_TRACE(a.name);
        IPtr<INaxUnknown> object = a.make();
        ASSERT_TRUE(object);
        EXPECT_STREQ(object->className(), a.name);
        IPtr<StandInScan> scan = lattice(6, 6);
        IPtr<StandInScan> other = lattice(3, 3);
        const int valid = scan->validPoints()->getNumSet();
        // Member 2 is a marker: an unbound run that cleared or added to the set would change it.
        BitVector set = setOf({2});

        EXPECT_FALSE(a.bind(object.get(), nullptr, &set));
        // A live host object of the wrong kind: setScan must check the interface, not just for
        // null.
        IPtr<IGrid_EdgeSet> notAScan = newHostObject<IGrid_EdgeSet>();
        EXPECT_FALSE(a.bind(object.get(), notAScan.get(), &set));
        if (a.needsSet) {
            EXPECT_FALSE(a.bind(object.get(), scan.get(), nullptr));
        }
        Grid_Modifier* frame = a.frame(object.get());
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->scan(), nullptr);
        a.run(object.get());  // unbound: nothing changes
        EXPECT_EQ(members(set), std::vector<int>{2});
        EXPECT_EQ(scan->validPoints()->getNumSet(), valid);
        EXPECT_EQ(scan->points()->size(), 36);

        EXPECT_TRUE(a.bind(object.get(), scan.get(), &set));
        // The second scan is valid in itself, so only the existing binding can be the reason for
        // the refusal.
        EXPECT_FALSE(a.bind(object.get(), other.get(), &set));
        EXPECT_EQ(frame->scan(), static_cast<IScan*>(scan.get()));

        // reset binds a fresh utility and releases the old one exactly once.
        IPtr<INaxGridUtil> old(frame->gridUtil());
        ASSERT_TRUE(old);
        // One reference is the frame's, the other is `old`.
        EXPECT_EQ(old->refCount(), 2);
        frame->reset();
        EXPECT_EQ(old->refCount(), 1);
        // Because `old` still holds the first utility, its address cannot be reused, and different
        // pointers really mean a new object.
        EXPECT_NE(frame->gridUtil(), old.get());
        EXPECT_EQ(frame->scan(), static_cast<IScan*>(scan.get()));
    }
}

TEST_F(GridFrameTest, SetScanTakesTheScansProgressSettings) {
    IPtr<StandInScan> scan = lattice(3, 3);
    // Both settings are made before setScan, the call expected to hand them over.
    scan->setProgressSink(true);
    scan->setRangePercent(20, 40);
    IPtr<IGrid_AngleFilter> filter = make<IGrid_AngleFilter>();
    ASSERT_TRUE(filter->setScan(scan.get(), false));
    int start = 0, end = 0;
    asClass<Grid_AngleFilter>(filter.get())->getRangePercent(start, end);
    EXPECT_EQ(start, 20);
    EXPECT_EQ(end, 40);
}

TEST(KeyedHeapTest, BuildsAHeapWithTheSmallestKeyOnTop) {
    std::mt19937 random(7);
    // Sizes 0 and 1 have no parent to sift; with 2 and 10 the last parent has a left child only
    // (for 10, record 4 has child 9 but no 10).
    for (int n : {0, 1, 2, 3, 10, 257}) {
        std::vector<KeyedRecord> records(static_cast<size_t>(n));
        // Only 50 key values exist, so 257 records must contain equal keys; hence the checks allow
        // ties.
        for (int i = 0; i < n; ++i)
            records[static_cast<size_t>(i)] = {i, static_cast<double>(random() % 50)};
        buildKeyedHeap(records);
        for (int k = 0; k < n; ++k)
            for (int child : {2 * k + 1, 2 * k + 2})
                if (child < n) {
                    EXPECT_LE(records[k].key, records[child].key) << n << " " << k;
                }
        // Popping by moving the last record on top and sifting it down gives
        // the keys in order.
        std::vector<double> popped;
        // The span shares the vector's storage, so popping shrinks the view while the vector keeps
        // its size.
        std::span<KeyedRecord> heap(records);
        while (!heap.empty()) {
            popped.push_back(heap[0].key);
            heap[0] = heap.back();
            heap = heap.first(heap.size() - 1);
            // Keys 1, 4, 2 pop 1, move 2 to the top and leave 2, 4. After the last pop the span is
            // empty, so the sift must accept an empty heap.
            siftDownKeyed(heap, 0);
        }
        EXPECT_TRUE(std::is_sorted(popped.begin(), popped.end()));
    }
}

}  // namespace
