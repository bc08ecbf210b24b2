#pragma once
// LumNormalArray<Codec>: the shared part of the two compressed normal
// arrays (LumNormal2Array, 16 bits per normal; LumNormal4Array, 32 bits).
// Normal i is a code in slot i of paged storage (slot 0 is not a normal; a
// slot beyond the storage reads as code 0), decoded through the codec's
// shared table, which the array holds from construction to destruction.
// Writing a normal encodes it (see lum_normal_codes.h); the change listener
// is not told.
//
// The arrays answer queries exactly as RealPArray does (class name
// "RealPArray"); typeTag tells them apart. A flag byte travels with the
// array (copied, swapped, stored in the 16-bit form) and means nothing here.

#include <algorithm>
#include <cstdint>

#include "data/points/lum_normal_codes.h"
#include "data/points/real_p_array.h"
#include "geometry/nax_vector.h"
#include "runtime/bit_vector.h"
#include "runtime/lum_alloc.h"
#include "runtime/nax_mm_array.h"

struct Normal2Codec {
    using Code = uint16_t;
    using Table = Normal2DecodeTable;
    static constexpr int kTypeTag = 0x87E6CD;
    static Code encode(const double* v) { return encodeNormal2(v[0], v[1], v[2]); }
    static Code encodeFloats(const float* v) { return encodeNormal2Floats(v); }
    static void decode(const Table* table, Code code, double* out) {
        const float* e = table->entry(code);
        out[0] = e[0];
        out[1] = e[1];
        out[2] = e[2];
    }
};

struct Normal4Codec {
    using Code = uint32_t;
    using Table = Normal4SineTable;
    static constexpr int kTypeTag = 0x87E6CF;
    static Code encode(const double* v) { return encodeNormal4(v[0], v[1], v[2]); }
    static Code encodeFloats(const float* v) { return encodeNormal4Floats(v); }
    static void decode(const Table* table, Code code, double* out) { table->decode(code, out); }
};

template <class Codec>
class LumNormalArray : public RealPArray {
public:
    using Code = typename Codec::Code;
    using CodeStore = NaxMM::Array<Code, NaxMM::Splitter<Code>>;
    static constexpr int kTypeTag = Codec::kTypeTag;

    // ---- IRealPArray ---------------------------------------------------------

    int size() const override { return count_; }
    // n = 0; storage and colours kept.
    bool clear() override {
        count_ = 0;
        return true;
    }
    // Storage for m + 1 codes (growing or shrinking; added codes 0);
    // n = min(n, m). False for a negative m.
    bool reserve(int m) override {
        if (m < 0 || m == INT32_MAX) return false;
        codes_.setSize(m + 1, -1, true);
        count_ = std::min(count_, m);
        return true;
    }
    int appendFloats(const float* p) override { return appendCode(Codec::encodeFloats(p)); }
    int appendDoubles(const double* p) override { return appendCode(Codec::encode(p)); }
    // n = m; false for a negative m.
    bool setSize(int m) override {
        if (m < 0) return false;
        count_ = m;
        return true;
    }
    // Slot i (1 or more) gets the code; n = max(n, i).
    bool setFloats(int i, const float* p) override { return setCode(i, Codec::encodeFloats(p)); }
    bool setDoubles(int i, const double* p) override { return setCode(i, Codec::encode(p)); }
    // The decoded code of slot i; i is not checked against n.
    bool getDoubles(int i, double* p) const override {
        Codec::decode(table_, code(i), p);
        return true;
    }

    // ---- RealPArray ------------------------------------------------------------

    int capacity() const override { return codes_.size() - 1; }
    int removeLast() override {
        count_ = std::max(count_ - 1, 0);
        return count_;
    }
    int removeLastN(int k) override {
        count_ = count_ < k ? 0 : count_ - k;
        return count_;
    }
    NaxVector point(int i) const override {
        double p[3];
        getDoubles(i, p);
        return NaxVector(p[0], p[1], p[2]);
    }
    int typeTag() const override { return kTypeTag; }
    // Slot d takes the code that was in slot order[d], d = 1..n; then the
    // colours follow the same order.
    void permute(const NaxMM::IntArray& order) override {
        const int n = count_;
        if (n > 0) {
            BitVector pending(n);
            pending.setAll(n);
            for (int start = pending.nextSet(0); start > 0; start = pending.nextSet(start)) {
                int b = start;
                int c = order.get(b);
                pending.clear(b);
                if (c == b) continue;
                const Code saved = codes_.get(b);
                while (c > 0 && pending.isSet(c)) {
                    codes_.set(b, codes_.get(c));
                    pending.clear(c);
                    b = c;
                    c = order.get(c);
                }
                codes_.set(b, saved);
            }
        }
        permuteColors(order);
    }
    // The codes of the members among 1..n, in order, from slot 1; n = their
    // number; then the colours.
    void keep(const BitVector& mask) override {
        int kept = 0;
        for (int j = mask.nextSet(0); j > 0 && j <= count_; j = mask.nextSet(j))
            codes_.set(++kept, codes_.get(j));
        count_ = kept;
        keepColors(mask);
    }
    // Every code block resident (missing ones created); colours not paged.
    void pageIn() override { codes_.load(); }
    // The code blocks handed to the memory manager, and whether they are all
    // resident.
    void pageOut() override { codes_.release(); }
    bool isResident() const override { return codes_.isLoaded(); }

    // ---- own -------------------------------------------------------------------

    Code code(int i) const { return codes_.get(i); }
    const CodeStore& codes() const { return codes_; }
    void setFlag(bool on) { flag_ = on; }
    bool flag() const { return flag_; }
    // Exchanges codes, n and flag (not the colours).
    void swapCodes(LumNormalArray& other) {
        codes_.swap(other.codes_);
        std::swap(count_, other.count_);
        std::swap(flag_, other.flag_);
    }

protected:
    // Room for m normals (m + 2 codes, all 0).
    explicit LumNormalArray(int m)
        : table_(Codec::Table::acquire()), codes_(std::max(m, 0) + 2, 1) {}
    // A copy of the other's codes over its whole storage, n and flag; no
    // colours.
    LumNormalArray(const LumNormalArray& other)
        : RealPArray(),
          table_(Codec::Table::acquire()),
          codes_(other.codes_),
          count_(other.count_),
          flag_(other.flag_) {}
    // The points of any array, encoded; no colours.
    explicit LumNormalArray(const RealPArray& other)
        : table_(Codec::Table::acquire()), codes_(std::max(other.size(), 0) + 2, 1) {
        const int n = std::max(other.size(), 0);
        for (int i = 1; i <= n; ++i) {
            const NaxVector v = other.point(i);
            const double p[3] = {v.x, v.y, v.z};
            codes_.set(i, Codec::encode(p));
        }
        count_ = n;
    }
    ~LumNormalArray() override { Codec::Table::release(); }

    // Grows the storage (capacity rule for the code size, zero-filled) so
    // that slot i exists.
    void ensureSlot(int i) {
        if (i < codes_.size()) return;
        int capacity = codes_.size();
        lumGrowCapacity(i, &capacity, static_cast<int>(sizeof(Code)));
        codes_.setSize(std::max(capacity, i + 1), -1, true);
    }
    int appendCode(Code c) {
        ensureSlot(count_ + 1);
        codes_.set(++count_, c);
        return count_;
    }
    bool setCode(int i, Code c) {
        if (i < 1) return false;
        ensureSlot(i);
        codes_.set(i, c);
        // Written only when it grows, so that workers setting slots within
        // n (disjoint ones, as the paged store allows) never write it.
        if (i > count_) count_ = i;
        return true;
    }
    const typename Codec::Table* table_;
    CodeStore codes_;
    int count_ = 0;
    bool flag_ = false;
};
