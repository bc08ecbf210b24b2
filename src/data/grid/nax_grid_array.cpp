/*
 * Stores grid cells as packed words and derives from them, on demand, the row and column bounds
 * and a table of where each row starts. Changing a cell merely clears indexValid_, so rowSize,
 * rowStart and the bounds go on answering from the last build until buildIndex runs. After cells
 * were added out of order the sequence is sortPermutation, permute, buildIndex, because the build
 * looks for rising row numbers. Reading fills a separate array and takes over its cells only once
 * all of them have arrived.
 */
#include "data/grid/nax_grid_array.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <utility>
#include <vector>

#include "data/arrays/sorting.h"
#include "data/grid/nax_grid_array_gather.h"
#include "data/io/bin_input.h"
#include "data/io/bin_output.h"
#include "frame/progress_callback_base.h"
#include "frame/query_context.h"
#include "runtime/bit_vector.h"

namespace {

constexpr int kInitialCells = 21;
constexpr int kReadBatch = 512;  // cells per read

// Progress every n / 50 + 1 cells: false when the report was cancelled.
bool reportCell(ProgressCallbackBase* progress, int i, int n) {
    // The + 1 keeps the divisor above 0 for n below 50. For n = 200 the step is 5, which gives 40
    // reports.
    if (!progress || i % (n / 50 + 1) != 0) return true;
    return progress->reportFraction(static_cast<float>(double(i) / double(n)));
}

}  // namespace

NaxGridArray::NaxGridArray() : cells_(kInitialCells, 1), rowStart_(kInitialCells, 1) {
    buildIndex();
}

NaxGridArray::NaxGridArray(const NaxGridArray& other)
    : cells_(0, 1),
      count_(other.count_),
      indexValid_(other.indexValid_),
      rowMin_(other.rowMin_),
      rowMax_(other.rowMax_),
      colMin_(other.colMin_),
      colMax_(other.colMax_),
      rowStart_(other.rowStart_),
      indexLength_(other.indexLength_) {
    cells_.copyFrom(other.cells_, std::min(std::max(other.count_ + 1, 10), other.cells_.size()));
}

NaxGridArray::NaxGridArray(const INaxGridArray& source, const BitVector& members)
    : cells_(members.getNumSet() + 2, 1), rowStart_(kInitialCells, 1) {
    source.rowRange(rowMin_, rowMax_);
    source.columnRange(colMin_, colMax_);
    for (int m = members.nextSet(0); m > 0 && m <= source.size(); m = members.nextSet(m))
        append(source.at(m));
    // Runs even when no member was copied, since indexValid_ starts false; the bounds then become
    // those of an empty array.
    buildIndex();
}

bool NaxGridArray::pageIn() {
    // Loaded before the && below, so that both stores are attempted whichever of them fails.
    const bool cells = cells_.load();
    return rowStart_.load() && cells;
}

bool NaxGridArray::releasePages() {
    cells_.release();
    return rowStart_.release();
}

bool NaxGridArray::isResident() {
    return cells_.isLoaded() && rowStart_.isLoaded();
}

bool NaxGridArray::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<INaxGridArray*>(this),
                              INaxGridArray::kInterfaceName);
}

void NaxGridArray::append(const NaxGridPoint& p) {
    // The count goes up first: the first cell lands in element 1 and element 0 stays unused.
    storeCell(++count_, p);
    indexValid_ = false;
}

void NaxGridArray::set(int i, const NaxGridPoint& p) {
    storeCell(i, p);
    indexValid_ = false;
}

NaxGridPoint NaxGridArray::removeLast() {
    // Read before the count drops. With count 0 this is element 0, the unused cell.
    const NaxGridPoint removed = at(count_);
    if (count_ > 0) --count_;
    indexValid_ = false;
    return removed;
}

int NaxGridArray::rowSize(int row) const {
    if (row < rowMin_ || row > rowMax_) return 0;
    const int k = row - rowMin_;
    // The difference of two neighbouring starts; for the last row the second one is the end entry
    // that buildIndex adds.
    return indexEntry(k + 1) - indexEntry(k);
}

int NaxGridArray::resize(int n) {
    cells_.setSize(std::max(n, 0) + 1, -1, true);
    indexValid_ = false;
    return cells_.size();
}

int NaxGridArray::setSize(int n) {
    // Cells are not touched: those past a lowered count stay stored and belong to the array again
    // if the count is raised.
    count_ = n;
    indexValid_ = false;
    return n;
}

int NaxGridArray::clear() {
    count_ = 0;
    indexValid_ = false;
    return 0;
}

int NaxGridArray::keep(const BitVector& members) {
    // Members beyond the cells name no cell and are passed over.
    int i = 1;
    // Compacting in place works because i never passes m, so no cell is overwritten before it is
    // read. Members 2 and 5 of six cells move to 1 and 2.
    for (int m = members.nextSet(0); m > 0 && m <= count_; m = members.nextSet(m))
        cells_.setGrow(i++, cells_.get(m));
    const int k = i - 1;
    if (count_ > k) count_ = k;
    indexValid_ = false;
    return resize(k);
}

INaxGridArray::IndexArray* NaxGridArray::sortPermutation() const {
    auto* perm = new IndexArray(count_ + 1, 1);
    // A refused merge has written nothing, so the full sort below starts from the identity order.
    if (mergeSortedTail(*perm)) return perm;
    for (int i = 1; i <= count_; ++i)
        perm->set(i, i);
    sortCellIndices(*perm);
    return perm;
}

INaxGridArray::IndexArray* NaxGridArray::quickSortPermutation() const {
    auto* perm = new IndexArray(count_ + 1, 1);
    for (int i = 1; i <= count_; ++i)
        perm->set(i, i);
    sortCellIndices(*perm);
    return perm;
}

// Worked example: for the cells (1,1), (1,2), (2,1), (1,3) the head is the first three and the
// tail is cell 4. The merge takes 1 and 2, then 4 because (1,3) precedes (2,1), then 3, so perm is
// 1, 2, 4, 3.
bool NaxGridArray::mergeSortedTail(IndexArray& perm) const {
    const int n = count_;
    if (n < 1) return false;
    auto less = [this](int a, int b) { return at(a) < at(b); };
    int head = 1;
    // Strictly ascending: an equal neighbour ends the head, so the head itself holds no cell
    // twice.
    while (head < n && less(head, head + 1))
        ++head;
    // The tail sorted by its cells' keys, each with its index in the low
    // half: plain integers sort many times faster than cells read through
    // the paged storage at every comparison.
    std::vector<std::uint64_t> tail;
    tail.reserve(static_cast<size_t>(n - head));
    // With the key in the high half, comparing the integers orders by cell first. cellKey flips
    // both sign bits so that negative numbers sort below 0 as unsigned: row -1 becomes 0x7FFF and
    // row 0 becomes 0x8000.
    for (int i = head + 1; i <= n; ++i)
        tail.push_back(static_cast<std::uint64_t>(cellKey(i)) << 32 |
                       static_cast<std::uint32_t>(i));
    std::sort(tail.begin(), tail.end());
    // Equal cells are neighbours after the sort, so comparing adjacent high halves finds each
    // repeat within the tail.
    for (size_t k = 1; k < tail.size(); ++k)
        if (tail[k - 1] >> 32 == tail[k] >> 32) return false;
    // Two passes of the merge: the first looks for a cell in both the head
    // and the tail before anything is written, the second writes.
    for (int pass = 0; pass < 2; ++pass) {
        int i = 1;
        size_t j = 0;
        int k = 1;
        while (i <= head || j < tail.size()) {
            int next;
            // The 0 for an exhausted side never takes part in a comparison: the tests of i and j
            // below decide first.
            const std::uint32_t headKey = i <= head ? cellKey(i) : 0;
            const std::uint32_t tailKey = j < tail.size() ? tail[j] >> 32 : 0;
            if (j == tail.size() || (i <= head && headKey < tailKey)) {
                next = i++;
            } else if (i > head || tailKey < headKey) {
                next = static_cast<int>(tail[j++] & 0xFFFFFFFFu);
            } else {
                // Equal keys mean one cell in both parts. This can only happen in the first pass,
                // so perm is still unwritten.
                return false;
            }
            if (pass == 1) perm.set(k, next);
            ++k;
        }
    }
    return true;
}

void NaxGridArray::sortCellIndices(IndexArray& perm) const {
    // Compares the cells two entries name, in (row, column) order.
    class CellOrder : public QuickSort_Compare {
    public:
        explicit CellOrder(const NaxGridArray& grid) : grid_(grid) {}
        int compare(int a, int b) override {
            const NaxGridPoint p = grid_.at(a), q = grid_.at(b);
            // Equal cells answer 0, which leaves their relative order to quickSort.
            return p < q ? -1 : (q < p ? 1 : 0);
        }

    private:
        const NaxGridArray& grid_;
    } order(*this);
    quickSort(perm, count_, order);
}

void NaxGridArray::permute(const IndexArray& perm) {
    permuteUnless(perm, [] { return false; });
}

bool NaxGridArray::permuteUnless(const IndexArray& perm, const std::function<bool()>& stop) {
    // Cleared before any cell moves, so a run ended by stop also leaves the index marked as
    // outdated.
    indexValid_ = false;
    return gatherCyclesUnless<uint32_t>(
        count_, perm, [this](int i) { return cells_.get(i); },
        [this](int i, uint32_t word) { cells_.set(i, word); }, stop);
}

void NaxGridArray::swapContents(NaxGridArray& other) {
    cells_.swap(other.cells_);
    std::swap(count_, other.count_);
    // Flag, bounds and row index travel with the cells they describe, so neither side needs a
    // rebuild.
    std::swap(indexValid_, other.indexValid_);
    std::swap(rowMin_, other.rowMin_);
    std::swap(rowMax_, other.rowMax_);
    std::swap(colMin_, other.colMin_);
    std::swap(colMax_, other.colMax_);
    rowStart_.swap(other.rowStart_);
    std::swap(indexLength_, other.indexLength_);
}

void NaxGridArray::setIndexEntry(int k, int value) {
    rowStart_.setGrow(k, value);
    // Entries left from an earlier, longer build may remain in rowStart_; indexEntry answers 0 for
    // them because they lie at or beyond this length.
    indexLength_ = std::max(indexLength_, k + 1);
}

void NaxGridArray::buildIndex() {
    if (indexValid_) return;
    indexValid_ = true;
    indexLength_ = 0;
    // Minimum 1 and maximum 0 make both counts 0, and with an index length of 0 each row lookup
    // answers 0.
    if (count_ <= 0) {
        rowMin_ = 1;
        rowMax_ = 0;
        colMin_ = 1;
        colMax_ = 0;
        return;
    }
    rowMin_ = colMin_ = 32767;
    rowMax_ = colMax_ = -32767;
    // Entries are numbered from the row of cell 1, while lookups subtract rowMin_. The two agree
    // only if cell 1 has the smallest row, as it does in sorted cells.
    const int first = at(1).row;
    int prev = first;
    setIndexEntry(0, 1);
    for (int i = 1; i <= count_; ++i) {
        const NaxGridPoint p = at(i);
        rowMin_ = std::min<int>(rowMin_, p.row);
        rowMax_ = std::max<int>(rowMax_, p.row);
        colMin_ = std::min<int>(colMin_, p.col);
        colMax_ = std::max<int>(colMax_, p.col);
        if (p.row > prev) {
            // Rows skipped between prev and this one get the same start, which makes their size 0.
            // Rows 1, 1, 3 give the entries 1, 3, 3 and, with the end entry, 4: the sizes are 2, 0
            // and 1.
            for (int k = prev - first + 1; k <= p.row - first; ++k)
                setIndexEntry(k, i);
            prev = p.row;
        }
    }
    setIndexEntry(rowMax_ - rowMin_ + 1, count_ + 1);
}

bool NaxGridArray::setIndexInvalid(bool invalid) {
    // Moves the flag alone. Passing false while the index is outdated makes buildIndex return
    // without rebuilding.
    indexValid_ = !invalid;
    return !invalid;
}

void NaxGridArray::rowRange(int& min, int& max) const {
    min = rowMin_;
    max = rowMax_;
}

int NaxGridArray::rowStart(int row) const {
    if (row < rowMin_) return 0;
    // The row just after the last one reaches the end entry and gives count + 1; rows further on
    // give 0. A row without cells gives the start of the next row that has some.
    return indexEntry(row - rowMin_);
}

void NaxGridArray::columnRange(int& min, int& max) const {
    min = colMin_;
    max = colMax_;
}

bool NaxGridArray::isSorted() const {
    // Equal neighbours pass, and so does an array of fewer than two cells.
    for (int i = 1; i < count_; ++i)
        if (at(i + 1) < at(i)) return false;
    return true;
}

void NaxGridArray::subsampleRange(int axis, int level, int& start, int& n) const {
    const int min = axis == 0 ? rowMin_ : colMin_;
    const int max = axis == 0 ? rowMax_ : colMax_;
    // The clamp keeps the shift within an int; a negative level counts as step 1.
    const int s = 1 << std::clamp(level, 0, 30);
    // Rounds the span up to whole steps, then spreads the excess over both ends. Bounds 1 to 10 at
    // level 2 give s = 4, n = 12 / 4 = 3 and start = 1 + 3 / 2 = 2: samples 2, 6 and 10.
    n = (max - min + s - 1) / s;
    start = min + (n * s - (max - min)) / 2;
}

bool NaxGridArray::operator==(const NaxGridArray& other) const {
    if (count_ != other.count_) return false;
    // Compares packed words, element 0 included; bounds, row index and validity flag do not count.
    for (int i = 0; i <= count_; ++i)
        if (cells_.get(i) != other.cells_.get(i)) return false;
    return true;
}

bool NaxGridArray::readCells(BinInput& in, int n) {
    int values[2 * kReadBatch];
    for (int done = 0; done < n;) {
        // The last batch may be shorter: 1200 cells go as 512, 512 and 176.
        const int batch = std::min(kReadBatch, n - done);
        if (!in.readInts(values, static_cast<unsigned>(2 * batch))) return false;
        for (int k = 0; k < batch; ++k)
            storeCell(done + k + 1, NaxGridPoint(static_cast<int16_t>(values[2 * k]),
                                                 static_cast<int16_t>(values[2 * k + 1])));
        done += batch;
    }
    return true;
}

bool NaxGridArray::read(BinInput& in) {
    return read(in, nullptr);
}

bool NaxGridArray::read(BinInput& in, ProgressCallbackBase* progress) {
    int header[2];
    if (!in.readInts(header, 1) || (static_cast<uint32_t>(header[0]) >> 8) != kMagicType)
        return false;
    if (!in.readInts(header + 1, 1)) return false;
    const int n = header[1];
    // Tested before any storage is sized by n: INT_MAX would overflow the + 1 in resize, and each
    // cell takes 8 bytes of input, two 32-bit integers.
    if (n < 0 || n == INT_MAX || !in.countFits(n, 8)) return false;
    // Read into a fresh array, so that a failure leaves this one as it was.
    NaxGridArray fresh;
    fresh.resize(n);
    if (progress) {
        for (int i = 1; i <= n; ++i) {
            NaxGridPoint p;
            if (!readGridPoint(in, p)) return false;
            fresh.storeCell(i, p);
            if (!reportCell(progress, i, n)) return false;
        }
    } else if (!fresh.readCells(in, n)) {
        return false;
    }
    cells_.swap(fresh.cells_);
    count_ = n;
    // Needed before buildIndex, which would otherwise return at once and keep the index of the
    // replaced cells.
    indexValid_ = false;
    buildIndex();
    return true;
}

bool NaxGridArray::write(BinOutput& out) const {
    return write(out, nullptr);
}

bool NaxGridArray::write(BinOutput& out, ProgressCallbackBase* progress) const {
    const int header[2] = {kMagicType << 8, count_};
    out.writeInts(header, 2);
    int values[2 * kReadBatch];
    for (int done = 0; done < count_;) {
        const int batch = std::min(kReadBatch, count_ - done);
        for (int k = 0; k < batch; ++k) {
            const NaxGridPoint p = at(done + k + 1);
            values[2 * k] = p.row;
            values[2 * k + 1] = p.col;
        }
        if (!out.writeInts(values, static_cast<unsigned>(2 * batch))) return false;
        // Reports follow the batch they cover, so a cancelled write has already put those cells
        // into the stream.
        if (progress) {
            // The reporting rule of the cell writer, applied per cell.
            for (int k = 1; k <= batch; ++k)
                if (!reportCell(progress, done + k, count_)) return false;
        }
        done += batch;
    }
    return out.isGood();
}
