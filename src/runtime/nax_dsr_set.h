#pragma once
// The four adapters that present the module's sets through INaxDSRSet<int>
// ("INaxDSRSetI"). An adapter refers to its set and owns nothing; it is
// reference counted and answers queries by name. Bit vectors and block bit
// vectors enumerate in increasing order, StackBV in insertion order
// (skipping stale entries), StackBVEnum in insertion order while its list is
// walkable and in increasing order otherwise.

#include "runtime/block_stack.h"
#include "runtime/inax_dsr_set.h"

class BitVector;
class BlockBitVector;
class StackBV;
class StackBVEnum;

class NaxDSRSetBV : public virtual INaxDSRSet<int> {
public:
    explicit NaxDSRSetBV(BitVector* set) : set_(set) {}
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "NaxDSRSetBV"; }

    void first() override;
    bool isDone() override { return position_ < 0; }
    int current() override { return position_; }
    void next() override;
    int size() override;
    bool contains(int i) override;

private:
    BitVector* set_;
    int position_ = -1;
};

class NaxDSRSetBlockBV : public virtual INaxDSRSet<int> {
public:
    explicit NaxDSRSetBlockBV(BlockBitVector* set) : set_(set) {}
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "NaxDSRSetBlockBV"; }

    void first() override;
    bool isDone() override { return position_ < 0; }
    int current() override { return position_; }
    void next() override;
    int size() override;
    bool contains(int i) override;

private:
    BlockBitVector* set_;
    int position_ = -1;
};

class NaxDSRSetStackBV : public virtual INaxDSRSet<int> {
public:
    explicit NaxDSRSetStackBV(StackBV* set);
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "NaxDSRSetStackBV"; }

    void first() override;
    bool isDone() override;
    int current() override;
    void next() override;
    int size() override;
    bool contains(int i) override;

private:
    StackBV* set_;
    int position_;  // index into the StackBV's stack
};

class NaxDSRSetStackBVEnum : public virtual INaxDSRSet<int> {
public:
    explicit NaxDSRSetStackBVEnum(StackBVEnum* source) : source_(source) {}
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "NaxDSRSetStackBVEnum"; }

    void first() override;
    bool isDone() override;
    int current() override;
    void next() override;
    int size() override;
    bool contains(int i) override;

private:
    StackBVEnum* source_;
    BlockStack<int>* list_ = nullptr;  // while the member list is walked
    BitVector* vector_ = nullptr;
    int position_ = -1;
};
