// Arbitrary bytes as a sequence of string chunks, read with the narrow and
// the wide string forms in turn (through the shared reader and through a
// reader made for the call) until one fails. The first byte chooses the
// length width and the order of the readers.

#include <cstddef>
#include <cstdint>

#include "data/io/bin_memory_input.h"
#include "frame/lum_cstring.h"
#include "frame/lum_wstring.h"
#include "fuzz_support.h"

namespace {

void check(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    AllocationLimit limit(size);
    BinMemoryInput in(data + 1, static_cast<int64_t>(size - 1));
    chooseLengthWidth(in, data[0]);
    const int first = data[0] >> 2;
    for (int i = 0;; ++i) {
        const int64_t before = in.tell();
        bool ok = false;
        switch ((first + i) % 3) {
            case 0: {
                LumCString s("before");
                ok = in >> s;
                if (ok) check(s.length() <= in.sourceSize());
                if (!ok) check(s == "before");  // a failed read changes nothing
                break;
            }
            case 1: {
                LumWString w;
                ok = w.read(in);
                if (ok) check(!w.isNull() && 2 * int64_t(w.length()) <= in.sourceSize());
                break;
            }
            default: {
                LumWString w;
                ok = LumWString::readFrom(in, w);
                break;
            }
        }
        if (!ok) break;
        check(in.tell() > before);
    }
    return 0;
}
