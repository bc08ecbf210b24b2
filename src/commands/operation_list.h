#pragma once
// OperationList: the operation objects of a command, one per worked object,
// entry i belonging to the container's object i (from 1). Each entry holds
// one reference; a null entry stands for an object the command skips.
// Releasing the list pops the entries from the top and releases each.

#include <vector>

#include "frame/iptr.h"

template <class I>
class OperationList {
public:
    OperationList() { entries_.reserve(kInitialRoom); }
    ~OperationList() { releaseAll(); }
    OperationList(const OperationList&) = delete;
    OperationList& operator=(const OperationList&) = delete;

    // Adds the next entry (index count() + 1), holding a reference.
    void append(I* operation) { entries_.emplace_back(operation); }
    int count() const { return static_cast<int>(entries_.size()); }
    // Entry i (1-based); null outside 1..count().
    I* at(int i) const {
        return i >= 1 && i <= count() ? entries_[static_cast<size_t>(i - 1)].get() : nullptr;
    }
    // Releases entry i and leaves it null (nothing outside 1..count()).
    void drop(int i) {
        if (i >= 1 && i <= count()) entries_[static_cast<size_t>(i - 1)].release();
    }
    // Replaces entry i (1..count()), holding a reference to the new one.
    void put(int i, I* operation) {
        if (i >= 1 && i <= count()) entries_[static_cast<size_t>(i - 1)] = IPtr<I>(operation);
    }
    void releaseAll() {
        while (!entries_.empty())
            entries_.pop_back();
    }

private:
    static constexpr int kInitialRoom = 21;
    std::vector<IPtr<I>> entries_;
};
