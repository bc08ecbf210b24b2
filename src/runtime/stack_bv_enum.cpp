/*
 * Keeps a small set twice, as bits in a borrowed vector and as a list in insertion order, so that
 * walks and clears can follow the list. While overflow_ is false the editing methods change both
 * together; once the list passes limit_ the flag turns on and the vector alone counts. Removing
 * single members does not turn the flag off again: clear, rebuild, assign or a new init can. init
 * binds the two without comparing them, so a vector that already has members needs a rebuild for
 * the list to match.
 */
#include "runtime/stack_bv_enum.h"

#include "runtime/bit_vector.h"

namespace {

constexpr int kSmallLimit = 16;
constexpr int kLargeFrom = 544;

}  // namespace

void StackBVEnum::init(BlockStack<int>* list, BitVector* members) {
    list_ = list;
    members_ = members;
    overflow_ = list == nullptr;
    // A lastIndex of 543 gives a limit of 16, 544 gives 17 and 3200 gives 100.
    if (!members)
        limit_ = 0;
    else
        limit_ = members->lastIndex() >= kLargeFrom ? members->lastIndex() / 32 : kSmallLimit;
}

bool StackBVEnum::add(int i) {
    if (!members_ || i < 0) return false;
    if (overflow_) return members_->set(i);
    // Tested before the push so that no index is listed twice.
    if (members_->isSet(i)) return true;
    list_->push(i);
    // With a limit of 16 the 17th new member turns the flag on. The 17 entries stay in the list,
    // but later adds go to the vector alone.
    if (list_->count() > limit_) overflow_ = true;
    return members_->set(i);
}

// The counts show whether the list kept up: a vector that had bits before init, with nothing
// listed, counts more and is then walked itself.
bool StackBVEnum::listWalkable() const {
    return !overflow_ && list_ && members_ && list_->count() == members_->getNumSet();
}

void StackBVEnum::clear() {
    if (members_) {
        // Only a list in use is known to hold every member.
        if (listWalkable()) {
            for (int i = 1; i <= list_->count(); ++i)
                members_->clear(list_->get(i));
        } else {
            members_->clearAll();
        }
    }
    if (list_) list_->clear();
    overflow_ = list_ == nullptr;
}

bool StackBVEnum::rebuild() {
    if (!members_ || !list_) return false;
    list_->clear();
    // Counted before listing, so a set that is too large costs no walk. Exactly limit_ members
    // still fit.
    if (members_->getNumSet() > limit_) {
        overflow_ = true;
        return true;
    }
    overflow_ = false;
    for (int m = members_->nextSet(-1); m >= 0; m = members_->nextSet(m))
        list_->push(m);
    return true;
}

void StackBVEnum::assign(const BitVector& v) {
    if (!members_) return;
    *members_ = v;
    overflow_ = !list_ || members_->getNumSet() > limit_;
    if (list_) list_->clear();
    if (!overflow_) rebuild();
}

void StackBVEnum::intersect(const BitVector& v) {
    if (!members_) return;
    if (overflow_) {
        *members_ &= v;
        return;
    }
    int kept = 0;
    for (int i = 1; i <= list_->count(); ++i) {
        // Packs the list in place; the write position never passes i, so no unread entry is
        // overwritten. With the list 3 8 5 and v holding 5 and 8, index 3 loses its bit and the
        // list becomes 8 5.
        const int m = list_->get(i);
        if (v.isSet(m))
            list_->set(++kept, m);
        else
            members_->clear(m);
    }
    list_->setCount(kept);
}

void StackBVEnum::subtract(const BitVector& v) {
    if (!members_) return;
    if (overflow_) {
        members_->andNot(v);
        return;
    }
    int kept = 0;
    for (int i = 1; i <= list_->count(); ++i) {
        const int m = list_->get(i);
        // The same packing with the test turned round: entries found in v lose their bits.
        if (v.isSet(m))
            members_->clear(m);
        else
            list_->set(++kept, m);
    }
    list_->setCount(kept);
}

void StackBVEnum::unite(const BitVector& v) {
    if (!members_) return;
    if (overflow_) {
        *members_ |= v;
        return;
    }
    for (int m = v.nextSet(-1); m >= 0; m = v.nextSet(m)) {
        if (members_->isSet(m)) continue;
        members_->set(m);
        list_->push(m);
        if (list_->count() > limit_) {
            // All of v is ORed in at once, which repeats the bits set above without harm and
            // covers the rest.
            overflow_ = true;
            list_->clear();
            *members_ |= v;
            return;
        }
    }
}

void StackBVEnum::addAll(const StackBVEnum& other) {
    if (!members_ || !other.members_ || &other == this) return;
    if (overflow_ || other.overflow_) {
        unite(*other.members_);
        return;
    }
    // If this set overflows on the way, add goes on with the vector alone, so the loop can run to
    // its end.
    for (int i = 1; i <= other.list_->count(); ++i)
        add(other.list_->get(i));
}

void StackBVEnum::orInto(BitVector& target) const {
    if (!members_) return;
    if (overflow_) {
        target |= *members_;
        return;
    }
    for (int i = 1; i <= list_->count(); ++i)
        target.set(list_->get(i));
}

void StackBVEnum::xorInto(BitVector& target) const {
    if (!members_) return;
    if (overflow_) {
        target ^= *members_;
        return;
    }
    // Relies on each member being listed once, because a second toggle would undo the first.
    for (int i = 1; i <= list_->count(); ++i)
        target.toggle(list_->get(i));
}

// After adding 4 and then 9 the list gives 9, while an overflowing set with the same members gives
// 4.
int StackBVEnum::first() const {
    if (!overflow_ && list_ && list_->count() > 0) return list_->top();
    return members_ ? members_->nextSet(-1) : -1;
}

// ---- iteration ----------------------------------------------------------------

StackBVEnumIter::StackBVEnumIter(const StackBVEnum* set) : set_(set) {
    first();
}

// Chooses between list and vector for the whole walk. position_ is a 1-based place in the list in
// the first case and the member itself in the second, where -1 marks the end.
void StackBVEnumIter::first() {
    list_ = nullptr;
    vector_ = set_ ? set_->members() : nullptr;
    if (set_ && set_->listWalkable()) {
        list_ = set_->list();
        position_ = 1;
        return;
    }
    position_ = vector_ ? vector_->nextSet(-1) : -1;
}

void StackBVEnumIter::next() {
    if (list_)
        ++position_;
    else if (vector_ && position_ >= 0)
        position_ = vector_->nextSet(position_);
}

bool StackBVEnumIter::isDone() const {
    return list_ ? list_->count() < position_ : position_ < 0;
}

int StackBVEnumIter::current() const {
    return list_ ? list_->get(position_) : position_;
}
