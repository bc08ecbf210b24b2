#pragma once
// The stand-in host's point colour store ("INaxPointExtraInfo"). The host
// makes a new store for every look-up (newStandInPointExtraInfo, offered by
// addPointArrayServices).
//
// Colours are kept as three floats per entry, entry i colouring point i and
// entry 0 a spare, so count() is the number of points covered plus one. The
// packed form is one 32-bit value per entry, 0xAARRGGBB with alpha 0xFF and
// each channel round(clamp(c, 0, 1) x 255). packedColors() hands out the
// packed form in a paged array: from then on the packed values are the
// colours, until a float access reads them back (so a colour that went
// through the packed form has 8 bits per channel). Colour reads may come
// from several threads at once: the first of them reads the packed form
// back, under a lock.

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "host_api/inax_point_extra_info.h"

class StandInPointExtraInfo : public virtual INaxPointExtraInfo {
public:
    StandInPointExtraInfo() = default;
    StandInPointExtraInfo(const StandInPointExtraInfo& other);
    StandInPointExtraInfo& operator=(const StandInPointExtraInfo&) = delete;
    ~StandInPointExtraInfo() override;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "StandInPointExtraInfo"; }

    INaxPointExtraInfo* clone() const override;
    bool isInUse() const override { return inUse_; }
    void resize(int m) override;
    void clearColors() override;
    void setColorDoubles(int index, const double* rgb) override;
    void setColorFloats(int index, const float* rgb) override;
    void getColorDoubles(int index, double* rgb) const override;
    void getColorFloats(int index, float* rgb) const override;
    int packedColor(int index) const override;
    int count() const override;
    bool equals(const INaxPointExtraInfo* other, int m) const override;
    void copyColor(int dst, int src) override;
    void setCount(int m) override;
    bool isEmpty() const override { return !inUse_; }
    void permute(const NaxMM::IntArray& order, int m) override;
    void keep(const BitVector& mask) override;
    void swapContents(INaxPointExtraInfo* other) override;
    void assign(const INaxPointExtraInfo* other) override;
    void permuteRange(const NaxMM::IntArray& order, int first, int last) override;
    void pageIn() override;
    void pageOut() override;
    bool isResident() const override;
    NaxMM::IntArray& packedColors() override;

    // The packed value of a colour, and back.
    static int pack(const float* rgb);
    static void unpack(int packed, float* rgb);

private:
    // The float colours current again after the packed form was handed out.
    void useFloats() const;
    // Points covered: entries 0..m.
    void cover(int m);
    float* entry(int i) { return &rgb_[3 * static_cast<size_t>(i)]; }
    const float* entry(int i) const { return &rgb_[3 * static_cast<size_t>(i)]; }

    mutable std::vector<float> rgb_;  // 3 floats per entry
    int points_ = 0;                  // points covered; entries 0..points_
    bool inUse_ = false;
    mutable std::unique_ptr<NaxMM::IntArray> packed_;
    mutable std::atomic<bool> packedCurrent_{false};
    mutable std::mutex unpacking_;  // held while a reader unpacks
};

// A new, empty store (count 0) for the host's service factory; *iface
// receives its INaxPointExtraInfo interface.
INaxUnknown* newStandInPointExtraInfo(void** iface);
