#include "data/grid/nax_grid_array.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <new>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "data/grid/nax_grid_array_gather.h"
#include "data/io/chunk_bytes.h"
#include "frame/iptr.h"
#include "frame/progress_callback_base.h"
#include "runtime/bit_vector.h"
#include "support/paged_fixture.h"

namespace {

using namespace chunk_bytes;

// The process's address space now (VmSize), in bytes.
rlim_t currentAddressSpace() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmSize:", 0) == 0) return std::stoull(line.substr(7)) * 1024;
    return 0;
}
using GridArrayTest = PagedTest;
using Cell = NaxGridPoint;

void fill(NaxGridArray& g, std::initializer_list<Cell> cells) {
    for (const Cell& c : cells)
        g.append(c);
}

TEST_F(GridArrayTest, GridPointValues) {
    EXPECT_EQ(Cell(), Cell(32767, 32767));
    EXPECT_LT(Cell(1, 9), Cell(2, 1));
    EXPECT_LT(Cell(2, 1), Cell(2, 3));
    EXPECT_FALSE(Cell(2, 3) < Cell(2, 3));
    std::ostringstream text;
    text << Cell(3, -4);
    EXPECT_EQ(text.str(), "(3; -4) ");
}

TEST_F(GridArrayTest, NewArrayIsEmptyWithValidIndex) {
    NaxGridArray g;
    EXPECT_EQ(g.size(), 0);
    EXPECT_EQ(g.rowCount(), 0);
    EXPECT_EQ(g.columnCount(), 0);
    EXPECT_FALSE(g.isIndexInvalid());
    EXPECT_EQ(g.at(5), Cell(0, 0));       // never written
    EXPECT_EQ(g.at(100000), Cell(0, 0));  // beyond the storage
    EXPECT_EQ(g.rowStart(1), 0);
    EXPECT_EQ(g.rowSize(1), 0);
    void* found = nullptr;
    EXPECT_TRUE(g.queryInterface("INaxGridArray", &found, false));
    EXPECT_EQ(found, static_cast<INaxGridArray*>(&g));
    EXPECT_TRUE(g.queryInterface("NaxGridArray", &found, false));
    EXPECT_FALSE(g.queryInterface("INaxScanLineArray", &found, false));
}

TEST_F(GridArrayTest, RowIndexWithEmptyRowAndChangesInvalidate) {
    NaxGridArray g;
    fill(g, {{2, 1}, {2, 2}, {2, 5}, {4, 3}, {4, 4}});
    EXPECT_TRUE(g.isIndexInvalid());
    g.buildIndex();
    EXPECT_EQ(g.rowMin(), 2);
    EXPECT_EQ(g.rowMax(), 4);
    EXPECT_EQ(g.colMin(), 1);
    EXPECT_EQ(g.colMax(), 5);
    EXPECT_EQ(g.rowCount(), 3);
    EXPECT_EQ(g.columnCount(), 5);
    EXPECT_EQ(g.rowStart(2), 1);
    EXPECT_EQ(g.rowSize(2), 3);
    EXPECT_EQ(g.rowSize(3), 0);  // the empty row
    EXPECT_EQ(g.rowStart(3), 4);
    EXPECT_EQ(g.rowStart(4), 4);
    EXPECT_EQ(g.rowSize(4), 2);
    EXPECT_EQ(g.rowStart(5), 6);  // the end entry
    EXPECT_EQ(g.rowStart(1), 0);  // below the first row
    EXPECT_EQ(g.rowSize(1), 0);
    EXPECT_EQ(g.rowSize(5), 0);

    // Accessors never rebuild.
    g.append(Cell(9, 9));
    EXPECT_TRUE(g.isIndexInvalid());
    EXPECT_EQ(g.rowMax(), 4);
    for (auto change :
         {+[](NaxGridArray& a) { a.set(1, Cell(2, 1)); }, +[](NaxGridArray& a) { a.removeLast(); },
          +[](NaxGridArray& a) { a.resize(10); }, +[](NaxGridArray& a) { a.setSize(a.size()); },
          +[](NaxGridArray& a) { a.clear(); }}) {
        g.buildIndex();
        ASSERT_FALSE(g.isIndexInvalid());
        change(g);
        EXPECT_TRUE(g.isIndexInvalid());
    }
}

TEST_F(GridArrayTest, UnsortedRowsKeepBoundsButIndexOnlyRises) {
    NaxGridArray g;
    fill(g, {{3, 7}, {5, 2}, {1, 9}});
    g.buildIndex();
    EXPECT_EQ(g.rowMin(), 1);
    EXPECT_EQ(g.rowMax(), 5);
    EXPECT_EQ(g.colMin(), 2);
    EXPECT_EQ(g.colMax(), 9);
    EXPECT_FALSE(g.isSorted());
    // Entries relative to the first cell's row 3: 0 -> 1, 1..2 -> 2 (the
    // rise to row 5); the fall to row 1 is not indexed. The entries are read
    // relative to rowMin 1, and the end entry lands at 5 - 1 + 1 = 5.
    EXPECT_EQ(g.rowStart(1), 1);
    EXPECT_EQ(g.rowStart(2), 2);
    EXPECT_EQ(g.rowStart(3), 2);
    EXPECT_EQ(g.rowStart(5), 0);
    EXPECT_EQ(g.rowStart(6), 4);
}

TEST_F(GridArrayTest, RemoveLastOnEmptyKeepsCountZero) {
    NaxGridArray g;
    g.removeLast();
    EXPECT_EQ(g.size(), 0);
    g.append(Cell(1, 2));
    EXPECT_EQ(g.removeLast(), Cell(1, 2));
    EXPECT_EQ(g.size(), 0);
    EXPECT_EQ(g.at(1), Cell(1, 2));  // left in the storage
    g.removeLast();
    EXPECT_EQ(g.size(), 0);
}

TEST_F(GridArrayTest, SortPermutationThenPermuteSorts) {
    NaxGridArray g;
    fill(g, {{3, 1}, {1, 2}, {2, 2}, {1, 1}, {3, 0}, {2, 2}});
    std::unique_ptr<INaxGridArray::IndexArray> perm(g.sortPermutation());
    ASSERT_GE(perm->size(), 7);
    EXPECT_EQ(perm->get(0), 0);
    EXPECT_EQ(perm->get(1), 4);
    EXPECT_EQ(perm->get(2), 2);
    NaxGridArray copy(g);
    g.permute(*perm);
    EXPECT_TRUE(g.isSorted());
    for (int i = 1; i <= g.size(); ++i)
        EXPECT_EQ(g.at(i), copy.at(perm->get(i))) << i;

    // The identity changes nothing.
    INaxGridArray::IndexArray identity(8, 1);
    for (int i = 0; i < 8; ++i)
        identity.set(i, i);
    NaxGridArray before(g);
    g.permute(identity);
    EXPECT_TRUE(g == before);
}

// The merge of a sorted head with the rest answers what the quick sort of
// every entry answers: on a grid with new cells appended (a hole filler's
// points), on one in random order, on one already sorted, with negative
// rows and columns, and (by falling back to the quick sort) with a cell
// named twice.
TEST_F(GridArrayTest, SortPermutationEqualsTheQuickSortOfEveryEntry) {
    struct Case {
        const char* name;
        std::vector<Cell> cells;
    };
    std::vector<Cell> holed, shuffled, sorted, repeated;
    for (int r = -3; r < 40; ++r)
        for (int c = -5; c < 30; ++c)
            if ((r + 40) % 10 > 2 || (c + 40) % 10 > 2) holed.push_back(Cell(r, c));
    sorted = holed;
    for (int r = -3; r < 40; ++r)
        for (int c = -5; c < 30; ++c)
            if ((r + 40) % 10 <= 2 && (c + 40) % 10 <= 2) holed.push_back(Cell(r, c));
    shuffled = holed;
    for (size_t k = shuffled.size() - 1; k > 0; --k)
        std::swap(shuffled[k], shuffled[(k * 7919 + 13) % (k + 1)]);
    repeated = sorted;
    repeated.push_back(sorted[sorted.size() / 2]);
    repeated.push_back(Cell(50, 1));
    const Case cases[] = {
        {"holes appended", holed},  {"random order", shuffled},  {"sorted", sorted},
        {"a cell twice", repeated}, {"one cell", {Cell(2, -7)}},
    };
    for (const Case& c : cases) {
        NaxGridArray g;
        for (const Cell& cell : c.cells)
            g.append(cell);
        std::unique_ptr<INaxGridArray::IndexArray> fast(g.sortPermutation());
        std::unique_ptr<INaxGridArray::IndexArray> slow(g.quickSortPermutation());
        for (int i = 0; i <= g.size(); ++i)
            ASSERT_EQ(fast->get(i), slow->get(i)) << c.name << " " << i;
    }
}

// Sorting a scan's cells with a few appended (a hole filler's new points)
// copies no more than the appended tail: the permutation's own storage and
// a little slack fit under an address-space limit that a copy of every
// cell's key would not. Run in a child process, whose limit leaves this one
// alone.
TEST_F(GridArrayTest, SortingAnAppendedTailCopiesOnlyTheTail) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' shadow memory does not live under an address-space limit";
#endif
    constexpr int kColumns = 2048;
    constexpr int kRows = 1024;  // 2 M cells: a key per cell would take 16 MB
    NaxGridArray g;
    g.resize(kRows * kColumns + 64);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            if (!(r == 500 && c < 64)) g.append(Cell(r, c));
    for (int c = 63; c >= 0; --c)
        g.append(Cell(500, c));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Room for the permutation (4 bytes a cell, in paged blocks) and 6 MB.
        const rlim_t limit = currentAddressSpace() + 4ull * g.size() + (6u << 20);
        const rlimit bound{limit, limit};
        if (setrlimit(RLIMIT_AS, &bound) != 0) _exit(3);
        try {
            std::unique_ptr<INaxGridArray::IndexArray> perm(g.sortPermutation());
            _exit(perm->get(500 * kColumns + 1) == kRows * kColumns ? 0 : 2);
        } catch (const std::bad_alloc&) {
            _exit(1);
        }
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: out of memory, 2: a wrong permutation";
}

// A shuffle of more cells than a stop is asked for: each cell goes where
// the order says, and a stop at the first ask leaves every cell in place.
TEST_F(GridArrayTest, PermuteUnlessFollowsAShuffleOrStopsWithTheCellsInPlace) {
    const int n = 3 * kGatherStopEvery + 5;
    NaxGridArray g;
    for (int i = 0; i < n; ++i)
        g.append(NaxGridPoint(static_cast<short>(i / 1000), static_cast<short>(i % 1000)));
    std::vector<int> shuffled(static_cast<size_t>(n));
    std::iota(shuffled.begin(), shuffled.end(), 1);
    std::mt19937 draws(3);
    std::shuffle(shuffled.begin(), shuffled.end(), draws);
    INaxGridArray::IndexArray perm(n + 1);
    for (int i = 1; i <= n; ++i)
        perm.set(i, shuffled[static_cast<size_t>(i - 1)]);
    const NaxGridArray before(g);
    EXPECT_FALSE(g.permuteUnless(perm, [] { return true; }));
    EXPECT_TRUE(g == before);
    EXPECT_TRUE(g.permuteUnless(perm, [] { return false; }));
    for (int i = 1; i <= n; ++i)
        ASSERT_EQ(g.at(i), before.at(perm.get(i))) << i;
}

TEST_F(GridArrayTest, PermuteWithABrokenOrderStaysInBounds) {
    NaxGridArray g;
    fill(g, {{1, 1}, {1, 2}, {1, 3}});
    INaxGridArray::IndexArray perm(4, 1);
    perm.set(1, 2);
    perm.set(2, 2);  // not a permutation
    perm.set(3, 9);  // beyond the cells
    g.permute(perm);
    EXPECT_EQ(g.at(0), Cell(0, 0));
    EXPECT_EQ(g.size(), 3);
}

TEST_F(GridArrayTest, KeepAndSubset) {
    NaxGridArray g;
    fill(g, {{1, 1}, {1, 2}, {2, 5}, {3, 3}, {3, 4}});
    BitVector members(10);
    members.set(2);
    members.set(4);
    members.set(5);

    NaxGridArray subset(g, members);
    EXPECT_EQ(subset.size(), 3);
    EXPECT_FALSE(subset.isIndexInvalid());
    EXPECT_EQ(subset.rowMin(), 1);
    EXPECT_EQ(subset.rowMax(), 3);
    EXPECT_EQ(subset.colMin(), 2);
    EXPECT_EQ(subset.colMax(), 4);
    EXPECT_EQ(subset.rowSize(2), 0);

    members.set(40);                // beyond the cells: passed over
    EXPECT_GE(g.keep(members), 4);  // the storage: 3 + 1 cells, whole blocks
    EXPECT_EQ(g.size(), 3);
    EXPECT_EQ(g.at(1), Cell(1, 2));
    EXPECT_EQ(g.at(2), Cell(3, 3));
    EXPECT_EQ(g.at(3), Cell(3, 4));
    EXPECT_TRUE(g == subset);

    BitVector none;
    g.keep(none);
    EXPECT_EQ(g.size(), 0);
}

TEST_F(GridArrayTest, SubsampleRange) {
    NaxGridArray g;
    fill(g, {{1, 4}, {10, 7}});
    g.buildIndex();
    int start = 0, n = 0;
    g.subsampleRange(0, 2, start, n);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(start, 2);  // rows 2, 6, 10
    g.subsampleRange(1, 1, start, n);
    EXPECT_EQ(n, 2);  // (3 + 1) / 2
    EXPECT_EQ(start, 4 + (4 - 3) / 2);
}

TEST_F(GridArrayTest, CopyKeepsIndexAndCells) {
    NaxGridArray g;
    fill(g, {{1, 1}, {2, 2}, {2, 3}});
    g.buildIndex();
    NaxGridArray copy(g);
    EXPECT_TRUE(copy == g);
    EXPECT_FALSE(copy.isIndexInvalid());
    EXPECT_EQ(copy.rowSize(2), 2);
    EXPECT_EQ(copy.rowStart(3), 4);
    copy.set(2, Cell(7, 7));
    EXPECT_EQ(g.at(2), Cell(2, 2));
}

Bytes gridBytes(int word, int count, std::initializer_list<int> values) {
    Bytes out;
    be(out, uint32_t(word), 4);
    be(out, uint32_t(count), 4);
    for (int v : values)
        be(out, uint32_t(v), 4);
    return out;
}

TEST_F(GridArrayTest, BinaryFormIsExact) {
    NaxGridArray g;
    fill(g, {{1, 2}, {-3, 4}});
    BinMemoryOutput out;
    ASSERT_TRUE(g.write(out));
    const Bytes expected = gridBytes(0x8D11400, 2, {1, 2, -3, 4});
    EXPECT_EQ(written(out), expected);

    NaxGridArray back;
    BinMemoryInput in = inputOver(expected);
    ASSERT_TRUE(back.read(in));
    EXPECT_TRUE(back == g);
    EXPECT_FALSE(back.isIndexInvalid());
    EXPECT_EQ(back.rowMin(), -3);
    EXPECT_TRUE(NaxGridArray::isGridArrayTag(0x8D11407u));
    EXPECT_FALSE(NaxGridArray::isGridArrayTag(0x8D11500u));
}

TEST_F(GridArrayTest, ReadTruncatesCellsAndIgnoresTheVersion) {
    const Bytes bytes = gridBytes(0x8D11405, 1, {0x10005, -70000});
    NaxGridArray g;
    BinMemoryInput in = inputOver(bytes);
    ASSERT_TRUE(g.read(in));
    EXPECT_EQ(g.at(1), Cell(5, static_cast<int16_t>(-70000)));
}

TEST_F(GridArrayTest, MalformedStreamsChangeNothing) {
    NaxGridArray g;
    fill(g, {{1, 1}, {1, 2}});
    const NaxGridArray before(g);
    const Bytes cases[] = {
        gridBytes(0x8D11500, 1, {1, 1}),           // another type
        gridBytes(0x8D11400, -1, {}),              // negative count
        gridBytes(0x8D11400, 1000000, {1, 1}),     // more than the input holds
        gridBytes(0x8D11400, 3, {5, 5, 6, 6, 7}),  // short read
        Bytes{0x08, 0xD1},                         // no magic
    };
    for (const Bytes& bytes : cases) {
        BinMemoryInput in = inputOver(bytes);
        EXPECT_FALSE(g.read(in));
        EXPECT_TRUE(g == before);
        EXPECT_EQ(g.at(1), Cell(1, 1));
    }
}

class CountingProgress : public ProgressCallbackBase {
public:
    bool reportFraction(float) override { return ++reports < stopAt; }
    int reports = 0;
    int stopAt = 1 << 30;
};

TEST_F(GridArrayTest, ProgressFormsReportAndCancel) {
    NaxGridArray g;
    for (int i = 1; i <= 120; ++i)
        g.append(Cell(i, i));
    CountingProgress progress;
    BinMemoryOutput out;
    ASSERT_TRUE(g.write(out, &progress));
    EXPECT_EQ(progress.reports, 40);  // every 120 / 50 + 1 = 3 cells
    const Bytes bytes = written(out);

    NaxGridArray back;
    CountingProgress readProgress;
    BinMemoryInput in = inputOver(bytes);
    ASSERT_TRUE(back.read(in, &readProgress));
    EXPECT_EQ(readProgress.reports, 40);
    EXPECT_TRUE(back == g);

    NaxGridArray cancelled;
    CountingProgress stop;
    stop.stopAt = 2;
    BinMemoryInput again = inputOver(bytes);
    EXPECT_FALSE(cancelled.read(again, &stop));
    EXPECT_EQ(cancelled.size(), 0);
    BinMemoryOutput out2;
    CountingProgress stopWrite;
    stopWrite.stopAt = 1;
    EXPECT_FALSE(g.write(out2, &stopWrite));
}

}  // namespace
