/*
 * Lets callers walk different integer sets with the same loop: first(), then current() and next()
 * until isDone(). The bit-vector adapters keep the current member itself as their position, with
 * -1 for the end. The stack adapter keeps a 1-based stack index, and the last adapter picks one of
 * the two schemes at each first(). A null set behaves as an empty one.
 */
#include "runtime/nax_dsr_set.h"

#include "frame/query_context.h"
#include "runtime/bit_vector.h"
#include "runtime/block_bit_vector.h"
#include "runtime/stack_bv.h"
#include "runtime/stack_bv_enum.h"

namespace {

template <class C>
bool queryDSRSet(C* self, const char* name, void* context) {
    // The adapter's own class is tried first, then the shared interface name, for which the
    // pointer is converted to the interface base.
    return queryInterfaceClass(name, context, self, self->className()) ||
           matchInterfaceName(name, context, static_cast<INaxDSRSet<int>*>(self),
                              INaxDSRSet<int>::kInterfaceName);
}

}  // namespace

// ---- BitVector ------------------------------------------------------------------

bool NaxDSRSetBV::queryInterface(const char* name, void* context, bool) {
    return queryDSRSet(this, name, context);
}

void NaxDSRSetBV::first() {
    // Searching from -1 lets member 0 be found.
    position_ = set_ ? set_->nextSet(-1) : -1;
}

void NaxDSRSetBV::next() {
    // Without this test, next() at the end would search from -1 and start the walk over.
    if (position_ >= 0) position_ = set_->nextSet(position_);
}

int NaxDSRSetBV::size() {
    return set_ ? set_->getNumSet() : 0;
}

bool NaxDSRSetBV::contains(int i) {
    return set_ && set_->isSet(i);
}

// ---- BlockBitVector -----------------------------------------------------------------

bool NaxDSRSetBlockBV::queryInterface(const char* name, void* context, bool) {
    return queryDSRSet(this, name, context);
}

void NaxDSRSetBlockBV::first() {
    // Empty blocks are skipped by their counts; a full block starts at its
    // first bit.
    position_ = set_ ? set_->nextSet(-1) : -1;
}

void NaxDSRSetBlockBV::next() {
    if (position_ >= 0) position_ = set_->nextSet(position_);
}

int NaxDSRSetBlockBV::size() {
    return set_ ? set_->getNumSet() : 0;
}

bool NaxDSRSetBlockBV::contains(int i) {
    return set_ && set_->isSet(i);
}

// ---- StackBV -------------------------------------------------------------------------

NaxDSRSetStackBV::NaxDSRSetStackBV(StackBV* set)
    : set_(set), position_(set ? set->stack().count() + 1 : 1) {}

bool NaxDSRSetStackBV::queryInterface(const char* name, void* context, bool) {
    return queryDSRSet(this, name, context);
}

void NaxDSRSetStackBV::first() {
    // Index 0 lies before the first entry; next() steps to 1 and on past stale entries.
    position_ = 0;
    next();
}

bool NaxDSRSetStackBV::isDone() {
    return !set_ || set_->stack().count() < position_;
}

int NaxDSRSetStackBV::current() {
    return set_ ? set_->stack().item(position_) : -1;
}

void NaxDSRSetStackBV::next() {
    if (!set_) return;
    const IterStack<int>& stack = set_->stack();
    ++position_;
    // With stack entries 5, 8, 3 and 8 no longer set, the walk visits indexes 1 and 3, then stops
    // at 4, one past the count.
    while (position_ <= stack.count() && !set_->isSet(stack[position_]))
        ++position_;
}

int NaxDSRSetStackBV::size() {
    return set_ ? set_->size() : 0;
}

bool NaxDSRSetStackBV::contains(int i) {
    return set_ && set_->isSet(i);
}

// ---- StackBVEnum -----------------------------------------------------------------------

bool NaxDSRSetStackBVEnum::queryInterface(const char* name, void* context, bool) {
    return queryDSRSet(this, name, context);
}

void NaxDSRSetStackBVEnum::first() {
    // Clears the previous walk's choice, since a set list_ makes the other methods read position_
    // as a list index.
    list_ = nullptr;
    vector_ = source_ ? source_->members() : nullptr;
    // The choice is made once per walk; isDone(), current() and next() follow list_ and do not ask
    // again.
    if (source_ && source_->listWalkable()) {
        list_ = source_->list();
        position_ = 1;
        return;
    }
    position_ = vector_ ? vector_->nextSet(-1) : -1;
}

bool NaxDSRSetStackBVEnum::isDone() {
    return list_ ? list_->count() < position_ : position_ < 0;
}

int NaxDSRSetStackBVEnum::current() {
    // In list mode position_ is a 1-based index to look up; in vector mode it is already the
    // member.
    return list_ ? list_->get(position_) : position_;
}

void NaxDSRSetStackBVEnum::next() {
    if (list_)
        ++position_;
    else if (vector_ && position_ >= 0)
        position_ = vector_->nextSet(position_);
}

int NaxDSRSetStackBVEnum::size() {
    // Asks the source afresh instead of using vector_, so size() and contains() work before
    // first() has run.
    BitVector* members = source_ ? source_->members() : nullptr;
    return members ? members->getNumSet() : 0;
}

bool NaxDSRSetStackBVEnum::contains(int i) {
    BitVector* members = source_ ? source_->members() : nullptr;
    return members && members->isSet(i);
}
