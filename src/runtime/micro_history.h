#pragma once
// A tool's own small undo list, for tools that undo and redo their steps
// while they are open (the point hole filler's fills), apart from the host's
// history.
//
// MicroHistoryItem<T>: one step of a tool of type T; apply does it (again),
// revert takes it back, each on the tool, answering whether it succeeded.
//
// MicroHistory<T>: the list. op(1)..op(size()) are the items, 1-based;
// items 1..current() are applied, those above current() were undone and can
// be redone; floor() (0) is the lowest current() that undo may reach.
// - push(item, tool) applies the item; when that fails the item is
//   destroyed and push answers false. Otherwise the undone items are
//   destroyed, last first, the item is appended and becomes current.
// - undo(tool): false at the floor; otherwise current() goes down by one
//   and the item that was current is reverted.
// - redo(tool): false at the end of the list; otherwise current() goes up
//   by one and the item that becomes current is applied again.
// Their checks ("op_.size() == current_", "current() < op_.size()",
// "current() > 0") report to the host's assertion service under the source
// name "microhistory" and the work goes on. Destroying the list destroys
// the items, last first.
//
// MicroHistoryObject<T>: the list together with the tool that owns it; its
// change hook runs after every successful undo and redo (nothing here; a
// tool may derive to be told).

#include <memory>
#include <vector>

#include "frame/host_hook.h"

template <class T>
class MicroHistoryItem {
public:
    MicroHistoryItem() = default;
    MicroHistoryItem(const MicroHistoryItem&) = delete;
    MicroHistoryItem& operator=(const MicroHistoryItem&) = delete;
    virtual ~MicroHistoryItem() = default;  // slot 0
    virtual bool apply(T& tool) = 0;        // slot 1
    virtual bool revert(T& tool) = 0;       // slot 2
};

template <class T>
class MicroHistory {
public:
    using Item = MicroHistoryItem<T>;
    static constexpr const char kSource[] = "microhistory";

    MicroHistory() { op_.reserve(kFirstCapacity); }
    MicroHistory(const MicroHistory&) = delete;
    MicroHistory& operator=(const MicroHistory&) = delete;
    ~MicroHistory() { dropAbove(0); }

    bool push(std::unique_ptr<Item> item, T& tool) {
        if (!item || !item->apply(tool)) return false;
        dropAbove(current_);
        if (static_cast<int>(op_.size()) != current_)
            naxAssert("op_.size() == current_", kSource, 177);
        op_.push_back(std::move(item));
        current_ = static_cast<int>(op_.size());
        return true;
    }

    bool undo(T& tool) {
        if (current_ <= floor_) return false;
        if (!(current_ > 0)) naxAssert("current() > 0", kSource, 249);
        Item* item = op_[static_cast<std::size_t>(current_ - 1)].get();
        --current_;
        item->revert(tool);
        return true;
    }

    bool redo(T& tool) {
        if (current_ == size()) return false;
        if (!(current_ < size())) naxAssert("current() < op_.size()", kSource, 241);
        ++current_;
        op_[static_cast<std::size_t>(current_ - 1)]->apply(tool);
        return true;
    }

    int size() const { return static_cast<int>(op_.size()); }
    int current() const { return current_; }
    int floor() const { return floor_; }
    // Item i (1..size()); null outside.
    Item* op(int i) const {
        return i >= 1 && i <= size() ? op_[static_cast<std::size_t>(i - 1)].get() : nullptr;
    }

private:
    static constexpr std::size_t kFirstCapacity = 21;

    // Destroys the items above the first n, last first.
    void dropAbove(int n) {
        while (size() > n)
            op_.pop_back();
    }

    std::vector<std::unique_ptr<Item>> op_;
    int current_ = 0;
    int floor_ = 0;
};

template <class T>
class MicroHistoryObject {
public:
    explicit MicroHistoryObject(T& owner) : owner_(owner) {}
    MicroHistoryObject(const MicroHistoryObject&) = delete;
    MicroHistoryObject& operator=(const MicroHistoryObject&) = delete;
    virtual ~MicroHistoryObject() = default;  // slot 0
    // slot 1: After every successful undo and redo; nothing here.
    virtual void changed() {}

    bool push(std::unique_ptr<MicroHistoryItem<T>> item) {
        return list_.push(std::move(item), owner_);
    }
    bool undo() {
        if (!list_.undo(owner_)) return false;
        changed();
        return true;
    }
    bool redo() {
        if (!list_.redo(owner_)) return false;
        changed();
        return true;
    }
    const MicroHistory<T>& list() const { return list_; }

private:
    MicroHistory<T> list_;
    T& owner_;
};
