#pragma once
// A fixture for point-array tests: the stand-in host with its memory
// manager, the colour store and the point-array factory, plus helpers that
// build and compare big-endian byte forms.

#include <cstdint>
#include <cstring>
#include <string>

#include "data/io/bin_memory_input.h"
#include "data/io/bin_memory_output.h"
#include "host/points/stand_in_real_p_array_factory.h"
#include "support/paged_fixture.h"

class PointArrayTest : public PagedTest {
protected:
    void SetUp() override {
        PagedTest::SetUp();
        ASSERT_TRUE(addPointArrayServices(host()));
    }
};

// Big-endian byte strings.
class BigEndianBytes {
public:
    BigEndianBytes& i32(int v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            s_.push_back(static_cast<char>((static_cast<uint32_t>(v) >> shift) & 0xFF));
        return *this;
    }
    BigEndianBytes& f32(float v) {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        return i32(static_cast<int>(u));
    }
    BigEndianBytes& f64(double v) {
        uint64_t u;
        std::memcpy(&u, &v, 8);
        i32(static_cast<int>(u >> 32));
        return i32(static_cast<int>(u & 0xFFFFFFFFu));
    }
    const std::string& str() const { return s_; }
    size_t size() const { return s_.size(); }

private:
    std::string s_;
};

inline std::string writtenString(BinMemoryOutput& out) {
    return std::string(out.data(), static_cast<size_t>(out.size()));
}

// An input over a string the caller keeps alive (not a temporary).
inline BinMemoryInput inputOf(const std::string&& bytes) = delete;
inline BinMemoryInput inputOf(const std::string& bytes) {
    return BinMemoryInput(bytes.data(), static_cast<int64_t>(bytes.size()));
}
