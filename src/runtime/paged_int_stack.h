#pragma once
// PagedIntStack: a 1-based stack of ints on a PagedArray<int>, so that a very
// long stack never moves its pages. Slots 1..count are in use; reading a
// slot at or beyond the slot count gives 0.

#include "runtime/paged_array.h"

class BinInput;
class BinOutput;

class PagedIntStack {
public:
    static constexpr int kDefaultShift = 12;

    // A table of n + 1 slots with page shift `shift` (0: 12, pages of 4096
    // ints), zero-filled when asked; count 0.
    explicit PagedIntStack(int n = 0, int shift = 0, bool zero = true);
    PagedIntStack(const PagedIntStack&) = delete;
    PagedIntStack& operator=(const PagedIntStack&) = delete;

    // Count + 1, the value stored there (the table grows as needed).
    void push(int value);
    // Slot i, or 0 at or beyond the slot count.
    int get(int i) const { return table_.get(i); }
    // Stores into slot i, growing the table as needed.
    void set(int i, int value) { table_.set(i, value); }
    // Count 0, the table grown to the other's count + 1 slots, then the
    // other's items pushed.
    void assign(const PagedIntStack& other);

    int count() const { return count_; }
    void clear() { count_ = 0; }
    bool isEmpty() const { return count_ <= 0; }
    int slotCount() const { return table_.count(); }
    const PagedArray<int>& table() const { return table_; }

    // Binary form: count as a 32-bit integer, then slots 1..count. Answers
    // the output's good state.
    bool write(BinOutput& out) const;
    // Reads the form into a table of count + 2 slots. A count that cannot be
    // read, is negative or promises more values than the input holds fails
    // with the stack unchanged; a short read after the table was sized
    // leaves count 0.
    bool read(BinInput& in);

private:
    PagedArray<int> table_;
    int count_ = 0;
};
