#pragma once
// NaxGridArray: the grid cells of one ordered scan (INaxGridArray). Cells
// live in a paged array, 1-based (element 0 stays empty), packed as one
// 32-bit word each so that storage never written reads as the cell (0, 0);
// 2048 cells per 8192-byte block. The row index entry k holds the index of
// the first cell of row (first row + k), with one end entry after the last
// row.
//
// Every operation that changes the cells, their order or their number marks
// the index invalid; buildIndex rebuilds it, nothing else does.
//
// Binary form (big-endian): magic word 0x8D114 << 8 | 0, a signed count n,
// then n cells, each as two signed 32-bit integers (row, column).

#include <cstdint>
#include <functional>

#include "data/grid/inax_grid_array.h"

class BinInput;
class BinOutput;
class ProgressCallbackBase;

class NaxGridArray : public virtual INaxGridArray {
public:
    static constexpr const char kClassName[] = "NaxGridArray";
    static constexpr int kMagicType = 0x8D114;

    // Room for 21 cells, none in use; the index is built (empty: rows and
    // columns (1, 0), so rowCount and columnCount are 0).
    NaxGridArray();
    // Copies count + 1 cells (at least 10, at most the source's storage),
    // the count, the validity flag, the bounds and the whole row index.
    NaxGridArray(const NaxGridArray& other);
    // The cells of the source whose indices are members, in increasing index
    // order, with the index built from them.
    NaxGridArray(const INaxGridArray& source, const BitVector& members);
    NaxGridArray& operator=(const NaxGridArray&) = delete;
    ~NaxGridArray() override = default;

    // Paging of both paged arrays (cells and row index): make them fully
    // resident, let the memory manager unload them, ask whether resident.
    virtual bool pageIn();        // [0]
    virtual bool releasePages();  // [1] the row index's answer
    virtual bool isResident();    // [2]

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    void append(const NaxGridPoint& p) override;
    void set(int i, const NaxGridPoint& p) override;
    void get(int i, NaxGridPoint& out) const override { out = at(i); }
    NaxGridPoint at(int i) const override { return NaxGridPoint::unpack(cells_.get(i)); }
    NaxGridPoint removeLast() override;
    int rowSize(int row) const override;
    int size() const override { return count_; }
    int resize(int n) override;
    int setSize(int n) override;
    int clear() override;
    int keep(const BitVector& members) override;
    // Cells in order but for a tail appended after them (a hole filler's
    // new points) are sorted by merging the sorted head with the sorted
    // tail, in about linear time; the answer is that of
    // quickSortPermutation (see mergeSortedTail).
    IndexArray* sortPermutation() const override;
    // The same permutation by a quick sort of every entry (median of three,
    // short ranges by exchange).
    IndexArray* quickSortPermutation() const;
    void permute(const IndexArray& perm) override;
    // The same, asking `stop` every few ten thousand cells moved: false once
    // it answered true, the cells then in no useful order.
    bool permuteUnless(const IndexArray& perm, const std::function<bool()>& stop);
    void buildIndex() override;
    bool isIndexInvalid() const override { return !indexValid_; }
    bool setIndexInvalid(bool invalid) override;
    int rowCount() const override { return rowMax_ - rowMin_ + 1; }
    int rowMin() const override { return rowMin_; }
    int rowMax() const override { return rowMax_; }
    void rowRange(int& min, int& max) const override;
    int rowStart(int row) const override;
    int columnCount() const override { return colMax_ - colMin_ + 1; }
    int colMin() const override { return colMin_; }
    int colMax() const override { return colMax_; }
    void columnRange(int& min, int& max) const override;
    bool isSorted() const override;
    void setIndexValid(bool valid) override { indexValid_ = valid; }
    void subsampleRange(int axis, int level, int& start, int& n) const override;

    // Exchanges everything with another grid array (cells, count, bounds,
    // row index), each object staying where it is.
    void swapContents(NaxGridArray& other);

    // Same count and cells 0..count equal.
    bool operator==(const NaxGridArray& other) const;
    bool operator!=(const NaxGridArray& other) const { return !(*this == other); }

    // The binary form. read refuses (false, nothing changed) a wrong magic
    // type, a negative count and a count the input cannot hold; a short read
    // answers false with the cells read so far and the count unchanged. The
    // version is not checked.
    bool read(BinInput& in);
    // Reads cell by cell, reporting i / n every n / 50 + 1 cells; a
    // cancelled report answers false.
    bool read(BinInput& in, ProgressCallbackBase* progress);
    // The stream's isGood.
    bool write(BinOutput& out) const;
    bool write(BinOutput& out, ProgressCallbackBase* progress) const;

    // Whether the top 24 bits of a word are the grid array's magic type.
    static bool isGridArrayTag(uint32_t word) { return (word >> 8) == kMagicType; }

private:
    using CellStore = NaxMM::Array<uint32_t, NaxMM::Splitter<uint32_t>>;
    using IndexStore = NaxMM::Array<int, NaxMM::Splitter<int>>;

    void storeCell(int i, const NaxGridPoint& p) { cells_.setGrow(i, p.packed()); }
    int indexEntry(int k) const { return (k >= 0 && k < indexLength_) ? rowStart_.get(k) : 0; }
    void setIndexEntry(int k, int value);
    // Sorts the entries 1..count of perm by the cells they name.
    void sortCellIndices(IndexArray& perm) const;
    // perm := the entries in cell order, from the longest ascending head of
    // distinct cells merged with the rest, sorted. Distinct cells have one
    // order only, so this is the quick sort's answer; false, perm
    // unchanged, when two entries name one cell (their order is the quick
    // sort's to fix) or there is nothing to sort.
    bool mergeSortedTail(IndexArray& perm) const;
    // The cell of entry i as an unsigned key in the cells' order (row, then
    // column, both signed).
    std::uint32_t cellKey(int i) const { return cells_.get(i) ^ 0x80008000u; }
    // Reads the cells 1..n into storage in batches; false on a short read.
    bool readCells(BinInput& in, int n);

    CellStore cells_;
    int count_ = 0;
    bool indexValid_ = false;
    int rowMin_ = 1;
    int rowMax_ = 0;
    int colMin_ = 1;
    int colMax_ = 0;
    IndexStore rowStart_;
    int indexLength_ = 0;  // entries of rowStart_ written by the last build
};
